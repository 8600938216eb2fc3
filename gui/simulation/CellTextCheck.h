#pragma once

#include "common/Refusal.h"

#include <QString>

#include <optional>

class QModelIndex;

// A table whose cells may refuse what is typed into them. Its cell editors
// ask before they commit, so that a refused text is refused while its editor
// is still open and holds it.
class CellTextCheck {
public:
    // Why the cell would not take the typed text; nothing when it would, and
    // nothing when the text would leave the cell as it is.
    virtual std::optional<Refusal> cell_refusal(const QModelIndex& index, const QString& text) const = 0;

protected:
    ~CellTextCheck() = default;
};
