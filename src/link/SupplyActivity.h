#pragma once

#include "settings/UiLanguage.h"

#include <QObject>
#include <QString>

namespace qs {

class CommLink;

// What drives the supply besides the polling and single set commands, as the feature that runs
// it describes it; the link knows no activity by name.
struct ActivityDescriptor {
    // SYST:PROG:BUSY?'s answer while it runs ("SWEEP", "LIST", "TEST").
    const char* busyWord;
    // Its name in a script's refusal: "Settings conflict; <name> running".
    const char* conflictName;
    // What the supply is busy with, for the user: "a test run is going on".
    BilingualText underWay;
    // It has the line to itself: not even a script's query goes between its lines.
    bool ownsLine;
};
// An activity by its descriptor; NoActivity when the supply is idle.
using ActivityKind = const ActivityDescriptor*;
constexpr ActivityKind NoActivity = nullptr;

// The error a script gets for a command that would drive the supply while `kind` runs:
// "Settings conflict; LIST download running" (English, as SCPI's texts are).
QString ActivityConflictText(ActivityKind kind);
// What the supply is busy with, for the user: "a test run is going on"; empty for None.
QString ActivityUnderWayText(ActivityKind kind, UiLanguage language);
// The error for a script's command while no supply answers.
QString SupplyNotConnectedText();

// Why a script's command may not go to the supply now, as an SCPI error; code 0 when it may.
struct ScriptRefusal {
    int code = 0;
    QString text;
};

// The one owner of what the supply is busy with: at most one activity at a time. A start while
// another runs is refused. Each activity holds a token; after every message-pumping wait it asks
// whether its token is still current before it touches the supply again.
class SupplyActivity : public QObject {
    Q_OBJECT
public:
    using Token = quint64;

    explicit SupplyActivity(const CommLink& comm, QObject* parent = nullptr);

    // Takes the supply for `kind`; 0 when another activity has it or the window is closing.
    Token Begin(ActivityKind kind);
    // Gives the supply back; a token that is no longer current changes nothing.
    void End(Token token);

    bool IsCurrent(Token token) const { return token != 0 && token == m_token; }
    // After a message-pumping wait: false when the window is closing or `token` was ended or
    // replaced; the caller then ends at once, without another word to the supply.
    bool MayGoOn(Token token) const;
    bool IsIdle() const { return m_kind == NoActivity; }
    ActivityKind Current() const { return m_kind; }
    // A script's command that drives the supply waits for no activity and needs a supply that
    // answers. One that only reads (`readOnly`) may go between the polls of a run, but not during
    // a download, which has the line to itself.
    ScriptRefusal RefuseScriptCommand(bool readOnly) const;
    // The token of the activity that holds the supply; 0 when idle.
    Token CurrentToken() const { return m_token; }
    // Asks the activity that holds the supply to stop as its Stop button would (a trip switched
    // the output off): it ends as stopped. Nothing while idle.
    void RequestStop(const QString& reason);

signals:
    void changed(const qs::ActivityDescriptor* current);
    // Each activity's logic stops its run when `token` is its own.
    void stopRequested(qs::SupplyActivity::Token token, const QString& reason);
    void ended(qs::SupplyActivity::Token token);

private:
    const CommLink& m_comm;
    ActivityKind m_kind = NoActivity;
    Token m_token = 0;
    Token m_lastToken = 0;
};

} // namespace qs
