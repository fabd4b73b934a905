#pragma once

#include "link/CommLink.h"
#include "link/PowerCommands.h"
#include "link/ReplyDecoder.h"

#include <QObject>

namespace qs {

struct SystemParaRecord;

// The instrument link as one owner: the transaction layer, the command set and the reply
// decoder, wired so that every complete line reaches the decoder before its transaction closes.
class InstrumentLink : public QObject {
    Q_OBJECT
public:
    explicit InstrumentLink(SystemParaRecord& para, QObject* parent = nullptr);

    CommLink& comm() { return m_comm; }
    PowerCommands& commands() { return m_commands; }
    ReplyDecoder& decoder() { return m_decoder; }

    void setUiLanguage(UiLanguage language);
    void SetStatusBarModel();

signals:
    void statusModelChanged(const QString& text);

private:
    CommLink m_comm;
    PowerCommands m_commands;
    ReplyDecoder m_decoder;
};

} // namespace qs
