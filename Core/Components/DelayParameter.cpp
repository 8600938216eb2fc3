#include "Components/DelayParameter.h"

#include "Error.h"

ParaMap DelayParameter::defaults(int delay)
{
    ParaMap parameters;
    parameters["delay"] = format_message("%d", delay);
    return parameters;
}
