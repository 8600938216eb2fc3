#pragma once

// Level of a user-facing log message. It is a plain integer underneath so it
// can be passed by value between the simulation thread and the GUI thread.
enum class LogLevel : int {
    Info = 0,
    Warning = 1,
    Error = 2,
};

// The word a log line shows for a level; anything above Warning counts as an
// error, so a level read from elsewhere never goes unlabelled.
const char* log_level_word(LogLevel level);
