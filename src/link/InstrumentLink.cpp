#include "link/InstrumentLink.h"

#include "link/LinkTexts.h"

namespace qs {

InstrumentLink::InstrumentLink(SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_comm(this), m_commands(m_comm), m_decoder(para, this) {
    connect(&m_comm, &CommLink::replyLine, &m_decoder, &ReplyDecoder::Dispatch);
}

void InstrumentLink::setUiLanguage(UiLanguage language) {
    m_comm.setUiLanguage(language);
    SetStatusBarModel();
}

void InstrumentLink::SetStatusBarModel() {
    emit statusModelChanged(ModelStatusText(m_decoder.ModelName, m_comm.uiLanguage()));
}

} // namespace qs
