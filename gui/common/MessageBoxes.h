#pragma once

#include "Error.h"

#include <QString>

#include <string>

// The program's message boxes. Each box has no parent, is application-modal
// and returns when the user has closed it; narrow texts are UTF-8. Errors are
// critical boxes with one OK button, warnings warning boxes, longer notices
// information boxes with a Close button.

// An information box at least `width` pixels wide, however short the text.
void DisplayInfo(const std::string& title, const std::string& text, int width);
// A plain box with only the text and an OK button.
void DisplayText(const QString& text);
// A critical box with one OK button.
void DisplayAlert(const std::string& title, const std::string& text);
// The same box as DisplayAlert; the crash report and faults found while the
// canvas is rebuilt use it.
void DisplayCritical(const std::string& title, const std::string& text);
// A critical box whose text is formatted into 1024 bytes (a longer text keeps
// its first 1023).
void DisplayError(const std::string& title, const char* format, ...) TAVRION_PRINTF(2, 3);
// A warning box whose text is formatted as DisplayError's.
void DisplayWarning(const std::string& title, const char* format, ...) TAVRION_PRINTF(2, 3);
