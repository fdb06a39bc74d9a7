#pragma once

// The start-up chain's and the account messages' texts.
namespace BackendTexts {
inline constexpr const char* kAttention = "ATENÇÃO";
inline constexpr const char* kNoNet = "Verifique sua conexão e tente novamente.";
inline constexpr const char* kCheckConnection = "Verificando conexão.";
inline constexpr const char* kConnectionOk = "Conexão OK.";
inline constexpr const char* kCheckRemoteConfig = "Inicializando dados remotos.";
inline constexpr const char* kCheckRemoteConfigOk = "Dados remotos ok.";
inline constexpr const char* kCheckDatabase = "Inicializando banco de dados.";
inline constexpr const char* kCheckDatabaseOk = "Banco de dados inicializado.";
// Our backend is the on-device store of the Truco backend.
inline constexpr const char* kErrorToLoadBackend = "falha ao carregar truco backend";
// Shown once after a start that set damaged stores aside and began new ones.
inline constexpr const char* kDamagedDataSetAside =
    "Os dados salvos neste aparelho estavam danificados e foram guardados à parte. Um novo jogo foi "
    "iniciado.";

inline constexpr const char* kConnecting = "Conectando";
inline constexpr const char* kCancelled = "Ação cancelada, tente novamente.";
inline constexpr const char* kConnectFailed = "Falha ao conectar: ";
inline constexpr const char* kRegistering = "Registrando Conta";
inline constexpr const char* kNotSignedIn = "Not signed in";
}  // namespace BackendTexts
