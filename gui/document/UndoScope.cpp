/*
 * Begins the document's edit on construction and ends it on destruction, unless it was refused.
 */
#include "document/UndoScope.h"

#include "document/CoreModel.h"

UndoScope::UndoScope(CoreModel& document, std::string action_name)
    : _document(document), _action_name(std::move(action_name)), _refused(!document.begin_edit(_action_name))
{
}

UndoScope::~UndoScope()
{
    if (!_refused)
        _document.end_edit(_action_name);
}
