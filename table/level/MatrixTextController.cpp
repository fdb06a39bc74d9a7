/*
 * Keeps a queue of digits, newest at the back, and shows it reversed. Each update adds one digit
 * and drops the oldest, so the line seems to run to the right.
 */
#include "table/level/MatrixTextController.h"

#include "platform/render/TextRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

std::string MatrixTextController::Compose(const std::vector<std::int32_t>& digits) {
    std::string out;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) out += *it == 0 ? '0' : '1';
    return out;
}

void MatrixTextController::Start() {
    // Filling the queue first fixes its length: every later update adds one and removes one.
    values.insert(values.end(), kDigits, 0);
    Show();
    InvokeRepeating([this] { UpdateText(); }, 0.1f, 0.2f);
}

void MatrixTextController::UpdateText() {
    values.push_back(ambience::WholeNumber(*this, 0, 1));
    if (!values.empty()) values.erase(values.begin());
    Show();
}

void MatrixTextController::Show() {
    if (_text) _text->setText(Compose(values));
}

}  // namespace Varnel::Games
