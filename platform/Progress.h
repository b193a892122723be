// Progress of a long run, reported by the engine and shown by forms as a progress bar.
#pragma once

#include <QString>

namespace platform {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(long long minimum, long long maximum) = 0;
    virtual void setValue(long long value) = 0;
    virtual void setText(const QString& text) { Q_UNUSED(text); }
};

}  // namespace platform
