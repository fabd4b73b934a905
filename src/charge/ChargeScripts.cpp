/*
 * Registers the charge's script commands on the automation server. Each setting gets a command and
 * a query that write and read the `settings` object the caller also holds, while STARt, STOP and
 * two signal connections drive and report the one ChargeRun. A setting command parses its
 * comma-separated numbers and applies them to a copy; only then does it store them and call
 * `changed`. Limits against the supply are left to ChargeRun::Start, which checks the stored
 * settings when STARt runs. `runs`, `run` and `settings` are captured by reference, so they must
 * outlive the server's commands.
 */
#include "charge/ChargeScripts.h"

#include "charge/ChargeRun.h"
#include "services/ScriptRuns.h"
#include "settings/NumberText.h"

#include <cmath>

namespace qs {

namespace {

const QString Dot = QStringLiteral(".");

// Script numbers are written with '.', whatever the program's locale.
bool scriptNumber(const QString& text, double* value) {
    // Negative numbers fail here, so 0 is the only way a script turns an end condition off; a
    // parsed infinity or NaN is refused too.
    return TextToNumber(text.trimmed(), Dot, value) && std::isfinite(*value) && *value >= 0;
}

QString numberText(double value) {
    // Replies use the same '.' as commands, so a query's answer can be sent back as a command
    // unchanged.
    return FormatGeneralNumber(value, Dot);
}

} // namespace

void AddChargeScriptCommands(ScriptRuns& runs, ChargeRun& run, ChargeSettings& settings,
                             std::function<void()> changed) {
    AutomationServer& server = runs.server();
    using Client = ScriptRuns::Client;

    // A setting with its query; `apply` takes the numbers and says whether they will do.
    auto setting = [&server, &run, &settings,
                    changed](const char* header, int count,
                             std::function<bool(ChargeSettings&, const double*)> apply,
                             std::function<QString(const ChargeSettings&)> query) {
        // The query form is the header with '?' appended, e.g. "PROGram:CHARge:VOLTage?", and it
        // takes no arguments.
        server.AddCommand(QLatin1String(header) + QLatin1Char('?'), AutomationServer::Arguments::None,
                          [&server, &settings, query](Client client, const QString&, const QString&) {
                              server.Reply(client, query(settings));
                          });
        server.AddCommand(
            QLatin1String(header), AutomationServer::Arguments::Taken,
            [&server, &run, &settings, changed, count, apply](Client client, const QString& arguments,
                                                              const QString& line) {
                // The charge keeps the values it started with; the next one takes the new ones.
                if (run.isRunning()) {
                    // A setting sent while a charge runs is refused with -221 and leaves
                    // `settings` untouched.
                    server.QueueError(client, -221, ActivityConflictText(&ChargeActivity), line);
                    return;
                }
                const QStringList parts = arguments.split(QLatin1Char(','));
                // Two slots are enough because each setting takes one or two numbers, and the
                // count check below returns before the loop could read past `count`.
                double values[2] = {0, 0};
                if (parts.size() != count) {
                    // Too few parts gives -109 and too many gives -108, each with its own message.
                    server.QueueError(client, parts.size() < count ? -109 : -108,
                                      parts.size() < count ? QStringLiteral("Missing parameter")
                                                           : QStringLiteral("Parameter not allowed"),
                                      line);
                    return;
                }
                for (int i = 0; i < count; ++i) {
                    if (!scriptNumber(parts[i], &values[i])) {
                        server.QueueError(client, -104, QStringLiteral("Data type error"), line);
                        return;
                    }
                }
                // Apply works on a copy, so a value refused with -222 leaves the stored settings
                // as they were: "PROG:CHAR:VOLT 0" sets next.volts to 0, apply returns false and
                // settings.volts keeps its old value.
                ChargeSettings next = settings;
                if (!apply(next, values)) {
                    server.QueueError(client, -222, QStringLiteral("Data out of range"), line);
                    return;
                }
                settings = next;
                // `changed` may be an empty function, in which case no window is told.
                if (changed)
                    changed();
            });
    };
    // An end condition: 0 turns it off.
    auto onOff = [](bool on, double value) { return on ? numberText(value) : QStringLiteral("0"); };

    setting(
        "PROGram:CHARge:VOLTage", 1,
        [](ChargeSettings& s, const double* v) {
            s.volts = v[0];
            // Only "above zero" is checked here; the bound against CV_MAX waits for the start.
            return v[0] > 0;
        },
        [](const ChargeSettings& s) { return numberText(s.volts); });
    setting(
        "PROGram:CHARge:CURRent", 1,
        [](ChargeSettings& s, const double* v) {
            s.amperes = v[0];
            return v[0] > 0;
        },
        [](const ChargeSettings& s) { return numberText(s.amperes); });
    setting(
        "PROGram:CHARge:TAPer", 2,
        [](ChargeSettings& s, const double* v) {
            // A taper current of 0 turns the condition off and keeps the old current and hold, so
            // after "0,5" the query answers "0,0". Whether the taper current lies below the charge
            // current is only checked at start.
            s.taperOn = v[0] > 0;
            if (s.taperOn) {
                s.taperAmperes = v[0];
                s.taperHoldSeconds = v[1];
            }
            return true;
        },
        [onOff](const ChargeSettings& s) {
            // The query answers "<A>,<s>", or "0,0" while the taper condition is off.
            return onOff(s.taperOn, s.taperAmperes) + QLatin1Char(',') +
                   (s.taperOn ? numberText(s.taperHoldSeconds) : QStringLiteral("0"));
        });
    // An end condition of one value.
    auto condition = [&setting, onOff](const char* header, bool ChargeSettings::*on,
                                       double ChargeSettings::*value) {
        setting(
            header, 1,
            [on, value](ChargeSettings& s, const double* v) {
                // Same rule through pointers to members: 0 turns the condition off and keeps its
                // old value for the next time it is turned on.
                s.*on = v[0] > 0;
                if (s.*on)
                    s.*value = v[0];
                return true;
            },
            [onOff, on, value](const ChargeSettings& s) { return onOff(s.*on, s.*value); });
    };
    condition("PROGram:CHARge:TIME", &ChargeSettings::timeOn, &ChargeSettings::maxSeconds);
    condition("PROGram:CHARge:AH", &ChargeSettings::chargeOn, &ChargeSettings::maxAmpereHours);
    condition("PROGram:CHARge:DVM", &ChargeSettings::dvmOn, &ChargeSettings::dvmVolts);

    runs.AddOperation("PROGram:CHARge:STARt", &ChargeActivity, [&run, &settings](Client, const QString&) {
        // Start checks the settings as they are stored at this moment, not as they were when each
        // was sent.
        const ChargeRefusal refusal = run.Start(settings);
        switch (refusal) {
        case ChargeRefusal::None:
            return ScriptError{};
        case ChargeRefusal::NotConnected:
            return ScriptError{-240, SupplyNotConnectedText()};
        case ChargeRefusal::Busy:
            return ScriptError{-200, QStringLiteral("Execution error; not started")};
        case ChargeRefusal::OutputHeldOff:
            return ScriptError{-221, QStringLiteral("Settings conflict; output held off after a trip")};
        // The remaining refusals are the out-of-range ones from CheckChargeSettings, all answered
        // below with -222.
        default:
            break;
        }
        // The limits the refusal names are the ones the start checked against.
        return ScriptError{-222, QStringLiteral("Data out of range; ") +
                                     ChargeRefusalText(refusal, run.cvMax(), run.ccMax(), EnglishLanguage)};
    });
    // The reason "script" becomes the detail in the stopped charge's summary.
    runs.AddStop("PROGram:CHARge:STOP", {&ChargeActivity}, [&run] { run.Stop(QStringLiteral("script")); });
    QObject::connect(&run, &ChargeRun::finished, &runs, [&runs](const ChargeSummary& summary) {
        // Every number in the line is written with '.', like all other script numbers.
        runs.Finished(&ChargeActivity, ChargeEndWord(summary.endReason) + QLatin1Char(',') +
                                           FormatGeneralNumber(summary.ampereHours, Dot) + QLatin1Char(',') +
                                           FormatGeneralNumber(summary.wattHours, Dot) + QLatin1Char(',') +
                                           FormatGeneralNumber(summary.seconds, Dot));
    });
    QObject::connect(&run, &ChargeRun::recorded, &runs, [&runs, &run](ResultRecorder::Outcome outcome) {
        // Only a failed recording is passed on through runs.TellRunClient, under the short form of
        // the start command; a stored summary says nothing more.
        if (outcome == ResultRecorder::Outcome::Failed)
            runs.TellRunClient(&ChargeActivity,
                               QStringLiteral("Execution error; the charge was not recorded: ") +
                                   run.lastRecordError(),
                               QStringLiteral("PROG:CHAR:STAR"));
    });
    server.AddCommand(QStringLiteral("PROGram:CHARge:LAST?"), AutomationServer::Arguments::None,
                      [&server, &run](Client client, const QString&, const QString&) {
                          const auto& last = run.lastSummary();
                          // Until a charge has finished in this ChargeRun, the reply is the empty
                          // JSON object "{}".
                          server.Reply(client,
                                       last ? QString::fromUtf8(last->ToJsonLine()) : QStringLiteral("{}"));
                      });
}

} // namespace qs
