/*
 * Keeps one first-in, first-out queue of answers per ScriptedDialog kind in a function-local
 * static; each Execute takes at most one.
 */
#include "app/dialogs/scripted_answers.h"

#include <array>
#include <deque>

namespace sv::dialogs {

namespace {

// One queue per kind of dialog; used on the GUI thread only.
std::array<std::deque<ScriptedAnswer>, 3>& queues() {
    // Sized for the three enumerators; queueOf indexes it by the enum's value.
    static std::array<std::deque<ScriptedAnswer>, 3> queued;
    return queued;
}

std::deque<ScriptedAnswer>& queueOf(ScriptedDialog dialog) {
    return queues()[size_t(dialog)];
}

}  // namespace

void scriptAnswer(ScriptedDialog dialog, ScriptedAnswer answer) {
    queueOf(dialog).push_back(std::move(answer));
}

void clearScriptedAnswers() {
    for (auto& queue : queues()) queue.clear();
}

int scriptedAnswerCount(ScriptedDialog dialog) {
    return int(queueOf(dialog).size());
}

std::optional<ScriptedAnswer> takeScriptedAnswer(ScriptedDialog dialog) {
    auto& queue = queueOf(dialog);
    if (queue.empty()) return std::nullopt;
    // Moved out before pop_front destroys the element.
    ScriptedAnswer answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

}  // namespace sv::dialogs
