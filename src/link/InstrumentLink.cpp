/*
 * Owns the comm layer, the command set and the reply decoder as one object and connects them.
 * Every reply line from the comm layer goes to the decoder's Dispatch. Preset voltage or current
 * read back is handed to the command set as the set points, and an output command sent updates the
 * decoder's output state at once.
 */
#include "link/InstrumentLink.h"

#include "link/LinkTexts.h"

#include <limits>

namespace qs {

InstrumentLink::InstrumentLink(SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_comm(this), m_commands(m_comm), m_decoder(para, this) {
    connect(&m_comm, &CommLink::replyLine, &m_decoder, &ReplyDecoder::Dispatch);
    // What the supply says it is set to counts as set, whoever set it.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    connect(&m_decoder, &ReplyDecoder::presetVoltageRead, this,
            [this](double volts) { m_commands.SetPointsRead(volts, none); });
    connect(&m_decoder, &ReplyDecoder::presetCurrentRead, this,
            [this](double amperes) { m_commands.SetPointsRead(none, amperes); });
    m_commands.OnOutputSent([this](bool on) { m_decoder.OutputState = on ? 1 : 0; });
}

void InstrumentLink::setUiLanguage(UiLanguage language) {
    m_comm.setUiLanguage(language);
    // The model text is emitted again in the new language.
    SetStatusBarModel();
}

void InstrumentLink::SetStatusBarModel() {
    emit statusModelChanged(ModelStatusText(m_decoder.ModelName, m_comm.uiLanguage()));
}

} // namespace qs
