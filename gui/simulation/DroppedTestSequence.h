#pragma once

class ShellHost;
class QDropEvent;

// A drop onto a window that shows the sequence: the first address, when it
// is a file on this machine whose name ends in ".tv", is opened as the
// document's sequence and the drop accepted; anything else is left alone.
// Nothing is fetched from another machine.
void open_dropped_test_sequence(QDropEvent& event, ShellHost& host);
