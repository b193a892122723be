// Progress of a long run, reported by the engine and shown by forms: a bar (its range, value
// and visibility) or a text (a box or a caption that shows a count or a message). An adapter
// does what its widget can and ignores the rest, so the engine can hand any of them the same
// calls.
#pragma once

#include <QString>

namespace platform {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(long long minimum, long long maximum) { (void)minimum, (void)maximum; }
    // A value outside the range is refused by a bar and leaves its value as it was.
    virtual void setValue(long long value) { (void)value; }
    virtual long long value() const { return 0; }
    virtual long long maximum() const { return 0; }
    virtual void setVisible(bool visible) { (void)visible; }
    // The text shown: a text box's contents, a label's caption.
    virtual void setText(const QString& text) { (void)text; }
    // Shows the last change at once, while the run keeps the event loop waiting.
    virtual void refresh() {}
};

}  // namespace platform
