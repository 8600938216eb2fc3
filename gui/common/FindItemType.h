#pragma once

// What the find window searches for; the main window's search takes the
// number.
enum class FindItemType : int { net = 0, port = 1, component = 2 };
