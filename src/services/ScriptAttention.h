#pragma once

#include <QString>

#include <functional>

namespace qs {

// While a script's command or run has the pages' attention, their messages go to the script (as
// SCPI errors, in English) instead of onto the screen: nobody may be there to press OK, and a
// box would hold the window. A question a script cannot answer is answered "No".
class ScriptAttention {
public:
    using Sink = std::function<void(const QString& englishText)>;

    bool Active() const { return bool(m_sink); }
    void Begin(Sink sink) { m_sink = std::move(sink); }
    void End() { m_sink = nullptr; }
    void Tell(const QString& englishText) const {
        if (m_sink)
            m_sink(englishText);
    }

private:
    Sink m_sink;
};

} // namespace qs
