// SIGINT and SIGTERM as requests to close, like a window manager's: the
// handler only writes a byte to a pipe, which the event wait watches.
#pragma once

namespace kelmoth {

class CloseSignals {
public:
    // Catches both signals from now on; ready() is false when no pipe could
    // be made (out of descriptors), and the signals then end the process as
    // they would without the program.
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    bool ready() const { return read_end_ >= 0; }
    // What the wait watches: readable once a signal has come.
    int descriptor() const { return read_end_; }
    // Whether a signal has come since the last call.
    bool take();

private:
    int read_end_ = -1;
};

}  // namespace kelmoth
