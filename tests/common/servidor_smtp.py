#!/usr/bin/python3
# A loopback SMTP server for the mail tests: stores each message it accepts in a folder.
#
#   servidor_smtp.py PASTA [--auth UTILIZADOR:SENHA] [--recusar ENDERECO]... [--mudo] [--starttls | --tls]
#
# Listens on a free 127.0.0.1 port and prints "PORTA <n>" once it accepts connections. Each
# connection adds a line to PASTA/ligacoes.txt; each message accepted is written as
# PASTA/<n>.eml (the bytes received) and PASTA/<n>.json (the envelope and the message as
# Python's mail parser reads it: headers, subject, text and attachments in base64), so the
# tests check what a mail reader would see. --auth requires AUTH with that user and password
# (allowed without TLS: the server only listens on loopback); --recusar answers 550 to RCPT
# for that address; --mudo accepts connections and never answers (a server that hangs).
# PASTA/comandos.txt gets a line per command the server read: the verb, and for MAIL and RCPT
# the whole line as sent (never AUTH's data). The JSON of a message also holds "enderecos":
# the To and Cc headers' addresses as [display name, address] pairs, and "cifrada": whether the
# message came over an encrypted connection. --starttls offers STARTTLS, --tls speaks TLS from the
# first byte, both with the self-signed certificate of servidor_smtp_certificado.pem, made for
# another name (outro.exemplo.invalid): a client that verifies it refuses it.
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import logging
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("pasta")
    p.add_argument("--auth")
    p.add_argument("--recusar", action="append", default=[])
    p.add_argument("--mudo", action="store_true")
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--tls", action="store_true")
    a = p.parse_args()
    # The tests read the folder, not the server's chatter.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    pasta = a.pasta
    recusados = {r.lower() for r in a.recusar}
    contador = [0]

    def regista_comando(linha):
        with open(os.path.join(pasta, "comandos.txt"), "a", encoding="utf-8") as f:
            f.write(linha + "\n")

    def regista_ligacao():
        with open(os.path.join(pasta, "ligacoes.txt"), "a") as f:
            f.write("ligacao\n")

    class Tratador:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in recusados:
                return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            contador[0] += 1
            n = contador[0]
            bruto = envelope.original_content
            with open(os.path.join(pasta, "%d.eml" % n), "wb") as f:
                f.write(bruto)
            msg = email.message_from_bytes(bruto, policy=email.policy.default)
            cabecalhos = {}
            for nome, valor in msg.items():
                cabecalhos.setdefault(nome.lower(), []).append(str(valor))
            texto = None
            anexos = []
            for parte in msg.walk():
                if parte.is_multipart():
                    continue
                if parte.get_content_disposition() == "attachment":
                    anexos.append({
                        "nome": parte.get_filename(),
                        "tipo": parte.get_content_type(),
                        "codificacao": str(parte.get("Content-Transfer-Encoding", "")).lower(),
                        "dados": base64.b64encode(parte.get_payload(decode=True)).decode("ascii"),
                    })
                elif texto is None and parte.get_content_type() == "text/plain":
                    texto = parte.get_content()
            dados = {
                "remetente": envelope.mail_from,
                "destinatarios": envelope.rcpt_tos,
                "cabecalhos": cabecalhos,
                "assunto": str(msg["subject"]) if msg["subject"] is not None else None,
                "texto": texto,
                "anexos": anexos,
                "cifrada": server.transport.get_extra_info("ssl_object") is not None,
                "enderecos": {
                    nome: [[e.display_name, e.addr_spec] for e in msg[nome].addresses] if msg[nome] is not None else []
                    for nome in ("to", "cc")
                },
            }
            temp = os.path.join(pasta, "%d.json.tmp" % n)
            with open(temp, "w", encoding="utf-8") as f:
                json.dump(dados, f, ensure_ascii=False)
            os.replace(temp, os.path.join(pasta, "%d.json" % n))
            return "250 Message accepted for delivery"

    def autenticador(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        esperado = a.auth.encode("utf-8")
        dado = auth_data.login + b":" + auth_data.password
        return AuthResult(success=(dado == esperado), handled=False)

    class Servidor(SMTP):
        def connection_made(self, transport):
            regista_ligacao()
            super().connection_made(transport)

        async def smtp_MAIL(self, arg):
            regista_comando("MAIL " + (arg or ""))
            return await super().smtp_MAIL(arg)

        async def smtp_RCPT(self, arg):
            regista_comando("RCPT " + (arg or ""))
            return await super().smtp_RCPT(arg)

        async def smtp_AUTH(self, arg):
            regista_comando("AUTH")
            return await super().smtp_AUTH(arg)

        async def smtp_NOOP(self, arg):
            regista_comando("NOOP")
            return await super().smtp_NOOP(arg)

        async def smtp_DATA(self, arg):
            regista_comando("DATA")
            return await super().smtp_DATA(arg)

        async def smtp_STARTTLS(self, arg):
            regista_comando("STARTTLS")
            return await super().smtp_STARTTLS(arg)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    if a.mudo:
        async def calado(reader, writer):
            regista_ligacao()
            await asyncio.sleep(3600)
        servidor = loop.run_until_complete(asyncio.start_server(calado, "127.0.0.1", 0))
    else:
        opcoes = {"hostname": "teste.local", "loop": loop}
        if a.auth:
            opcoes.update(auth_required=True, auth_require_tls=False, authenticator=autenticador)
        contexto = None
        if a.starttls or a.tls:
            contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            contexto.load_cert_chain(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                  "servidor_smtp_certificado.pem"))
        if a.starttls:
            opcoes.update(tls_context=contexto)
        servidor = loop.run_until_complete(
            loop.create_server(lambda: Servidor(Tratador(), **opcoes), "127.0.0.1", 0,
                               ssl=contexto if a.tls else None))
    porta = servidor.sockets[0].getsockname()[1]
    print("PORTA %d" % porta, flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
