#include "Support/CLocaleScope.h"

static locale_t c_locale()
{
    // Built once and kept for the whole process; a failure (null) makes the
    // scope a no-op rather than a crash.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

CLocaleScope::CLocaleScope() : _previous(uselocale(static_cast<locale_t>(nullptr)))
{
    if (c_locale())
        uselocale(c_locale());
}

CLocaleScope::~CLocaleScope()
{
    uselocale(_previous);
}
