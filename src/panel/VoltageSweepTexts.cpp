/*
 * Turns sweep input errors and the pause state into user texts, in the language the caller asks
 * for.
 */
#include "panel/VoltageSweepTexts.h"

namespace qs {

namespace {
constexpr BilingualText kStartNotBelowStop{"停止值要大于开始值，请重新设置！",
                                           "End value should be bigger than begin value, please reset it."};
constexpr BilingualText kStepNotPositive{"电压步进要大于0，请重新设置！",
                                         "The step value should be bigger than 0, please reset it."};
constexpr BilingualText kPause{"暂停", "Pause"};
constexpr BilingualText kResume{"继续", "Resume"};
} // namespace

QString SweepInputErrorText(SweepInputError error, UiLanguage language) {
    switch (error) {
    case SweepInputError::StartNotBelowStop:
        return kStartNotBelowStop.in(language);
    case SweepInputError::StepNotPositive:
        return kStepNotPositive.in(language);
    case SweepInputError::None:
        break;
    }
    // When there is no error the result is an empty string, so there is no message to show.
    return QString();
}

QString SweepPauseCaption(bool paused, UiLanguage language) {
    // The caption names the action the button will perform, so a paused sweep shows Resume.
    return (paused ? kResume : kPause).in(language);
}

} // namespace qs
