#include "document/UndoScope.h"

#include "document/CoreModel.h"

UndoScope::UndoScope(std::string action_name)
    : _action_name(std::move(action_name)), _refused(!CoreModel::active()->begin_edit(_action_name))
{
}

UndoScope::~UndoScope()
{
    if (!_refused)
        CoreModel::active()->end_edit(_action_name);
}
