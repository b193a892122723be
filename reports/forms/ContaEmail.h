// The mail account of the installation, read from the settings store, and the passwords the
// user typed, kept in memory only while the program runs.
#pragma once

#include "platform/Smtp.h"

#include <QString>

namespace ContaEmail {

// The keys of the account in group "Settings"; a named profile keeps the same keys in a group of
// its own name ("<perfil>/MailServidor"). Security is "STARTTLS", "TLS", "NENHUMA" or blank:
// STARTTLS when the server offers it and plain SMTP otherwise (STARTTLS required where a password
// is sent); a blank port takes the security's usual one (blank security: 25, or 587 with a user).
// Without encryption a password is sent only when MailPermitirSemCifra is 1. MailTempo is the seconds the server may stay silent
// (TempoMailDefeito when blank or not a positive number). The password is never a key.
inline const QString ChaveServidor = QStringLiteral("MailServidor");
inline const QString ChavePorta = QStringLiteral("MailPorta");
inline const QString ChaveSeguranca = QStringLiteral("MailSeguranca");
inline const QString ChaveUtilizador = QStringLiteral("MailUtilizador");
inline const QString ChaveRemetente = QStringLiteral("MailRemetente");
inline const QString ChavePermitirSemCifra = QStringLiteral("MailPermitirSemCifra");
inline const QString ChaveTempo = QStringLiteral("MailTempo");
constexpr int TempoMailDefeito = 60;

// The setting's name for a key of the profile ("" for the installation's own account).
QString Chave(const QString& perfil, const QString& chave);

// The account of a profile: server, port, security, user; the sender is the setting, else the
// e-mail of the user of the session; the mail's own time-out (the connection's is the
// session's when shorter). No password.
platform::ContaSmtp Ler(const QString& perfil);

// What the stored keys of a profile hold that no account can use, naming the setting and its
// value: a port that is not a whole number of 1 to 65535 (blank is the usual one), a server name
// longer than a host name, a sender that is no address. "" when they are usable.
QString ProblemaDefinicoes(const QString& perfil);

// The checks of a send: the profile's stored keys first (a failure of the account, which its
// dialog mends), then platform::verificaEnvio of the account read and the message.
platform::ResultadoSmtp Verifica(const QString& perfil, const platform::ContaSmtp& conta, const platform::MensagemSmtp& mensagem,
                                 bool destinatarios);

// Writes an account's keys (the password is not among them); the time-out is tempoEspera.
void Gravar(const QString& perfil, const platform::ContaSmtp& conta);

// The security as the settings write it, and back.
QString TextoSeguranca(platform::SegurancaSmtp seguranca);
platform::SegurancaSmtp Seguranca(const QString& texto);

// A password typed by the user for an account, kept in memory until the program ends or the
// server refuses it; "" when none is kept.
QString SenhaGuardada(const QString& perfil, const platform::ContaSmtp& conta);
void GuardaSenha(const QString& perfil, const platform::ContaSmtp& conta, const QString& senha);
void EsqueceSenha(const QString& perfil, const platform::ContaSmtp& conta);
// Forgets every password kept (tests start afresh).
void EsqueceSenhas();

}  // namespace ContaEmail
