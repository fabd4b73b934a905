#pragma once

#include <functional>

namespace qs {

class ChargeRun;
class ScriptRuns;
struct ChargeSettings;

// The charge's script commands: PROG:CHAR:VOLT, :CURR, :TAP <A>,<s>, :TIME, :AH, :DVM (0 turns
// an end condition off) with their queries, PROG:CHAR:STAR, PROG:CHAR:STOP and PROG:CHAR:LAST?
// (the last summary as JSON on one line). They change `settings`, then call `changed` so a window
// shows them; PROG:WAIT? answers "<END>,<Ah>,<Wh>,<s>" ("TAPER,0.512,2.1,3600").
void AddChargeScriptCommands(ScriptRuns& runs, ChargeRun& run, ChargeSettings& settings,
                             std::function<void()> changed);

} // namespace qs
