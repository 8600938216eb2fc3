/*
 * Makes two types known to Qt's meta-type system at run time.
 */
#include "MetaTypes.h"

void register_meta_types()
{
    qRegisterMetaType<LogLevel>("LogLevel");
    qRegisterMetaType<Error>("Error");
}
