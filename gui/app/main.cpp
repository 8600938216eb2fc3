#include "TLog.h"
#include "app/GuiApp.h"
#include "common/MetaTypes.h"

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // Object ids are drawn from the C generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    register_meta_types();
    TLog::set_indent("\xC2\xA6  ");
    GuiApp app(argc, argv);
    return app.run();
}
