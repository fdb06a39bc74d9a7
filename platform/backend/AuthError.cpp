/*
 * Turns an error code into player-facing text: a fixed sentence for some codes, the enum's name
 * for the others, and a general line with the number for codes outside the enum.
 */
#include "platform/backend/AuthError.h"

namespace platform::backend {

std::string AuthErrorText(std::int32_t code) {
    switch (code) {
        case -1:
            return "Unimplemented.";
        case 6:
            return "Essa credencial já está cadastro.";
        case 8:
            return "Esse email já está cadastrado.";
        case 11:
            return "Email inválido";
        case 12:
            return "A senha está incorreta.";
        case 14:
            return "Insira um email válido";
        case 23:
            return "A senha é fraca. Tente algo mais seguro.";
        case 37:
            return "Insira um Email válido.";
        case 38:
            return "Insira um password válido.";
        default:
            break;
    }
    // Code 5 has no case above and gives "UserDisabled"; 59 is outside the enum and falls through.
    if (auto value = engine::EnumFromInt<AuthError>(code)) return std::string(engine::EnumName(*value));
    return "Erro Desconhecido: " + std::to_string(code) + "\nTente novamente.";
}

}  // namespace platform::backend
