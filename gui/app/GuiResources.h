#pragma once

// Registers the icons and symbols compiled into the GUI library. The library
// is static, so the linker would drop the resource data that nothing names;
// the application object and every GUI test call this once before use.
void init_gui_resources();
