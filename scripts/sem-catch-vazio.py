#!/usr/bin/env python3
"""Fails on a catch block that says nothing: every C++ catch block of the sources either does
something (the error log through registaFalha or passo, a message, a return...) or holds a
comment saying why nothing is owed. Run by ctest (velmora_sem_catch_vazio) and by hand:
python3 scripts/sem-catch-vazio.py [FOLDER] (the repository by default)."""

import os
import re
import sys

# Folders that hold no source of the program's own.
IGNORADAS = {".git", ".demo", ".pgdata", "node_modules"}
EXTENSOES = (".cpp", ".h", ".hpp", ".cc")
COMENTARIO = "\x01"  # where a comment stood: it counts as content of a block


def mascara(texto):
    """The text with every comment replaced by COMENTARIO and every string or character literal
    emptied, same line breaks, so that braces and keywords are read only where they are code."""
    saida = []
    i, n = 0, len(texto)
    while i < n:
        c = texto[i]
        if texto.startswith("//", i):
            fim = texto.find("\n", i)
            fim = n if fim < 0 else fim
            saida.append(COMENTARIO)
            i = fim
        elif texto.startswith("/*", i):
            fim = texto.find("*/", i + 2)
            fim = n if fim < 0 else fim + 2
            saida.append(COMENTARIO + "\n" * texto.count("\n", i, fim))
            i = fim
        elif c == '"' or (c == "'" and not (i > 0 and texto[i - 1].isdigit())):
            # A raw string R"delim( ... )delim" (its prefix u8, u, U or L is read as code); a
            # quote after a digit is a digit separator, not a character literal.
            bruto = re.match(r'"([^()\\ ]{0,16})\(', texto[i : i + 20]) if c == '"' and i > 0 and texto[i - 1] == "R" else None
            if bruto:
                delim = ")" + bruto.group(1) + '"'
                fim = texto.find(delim, i + 1)
                fim = n if fim < 0 else fim + len(delim)
            else:
                j = i + 1
                while j < n and texto[j] != c and texto[j] != "\n":
                    j += 2 if texto[j] == "\\" else 1
                fim = min(j + 1, n)
            saida.append(c + c + "\n" * texto.count("\n", i, fim))
            i = fim
        else:
            saida.append(c)
            i += 1
    return "".join(saida)


def fecho(texto, i, abre, fecha):
    """The index just after the bracket that closes the one at i."""
    nivel = 0
    while i < len(texto):
        if texto[i] == abre:
            nivel += 1
        elif texto[i] == fecha:
            nivel -= 1
            if nivel == 0:
                return i + 1
        i += 1
    return len(texto)


def vazios(caminho):
    with open(caminho, encoding="utf-8", errors="replace") as f:
        texto = mascara(f.read())
    for m in re.finditer(r"\bcatch\s*\(", texto):
        depois = fecho(texto, m.end() - 1, "(", ")")
        corpo = re.match(r"\s*\{", texto[depois:])
        if not corpo:
            continue
        inicio = depois + corpo.end() - 1
        fim = fecho(texto, inicio, "{", "}")
        if texto[inicio + 1 : fim - 1].strip() == "":
            yield texto.count("\n", 0, m.start()) + 1


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    achados = []
    for pasta, subpastas, ficheiros in os.walk(raiz):
        subpastas[:] = sorted(
            d for d in subpastas if d not in IGNORADAS and not d.startswith("build") and not d.startswith(".")
        )
        for nome in sorted(ficheiros):
            if nome.endswith(EXTENSOES):
                caminho = os.path.join(pasta, nome)
                for linha in vazios(caminho):
                    achados.append("%s:%d" % (os.path.relpath(caminho, raiz), linha))
    for a in achados:
        print("%s: bloco catch vazio: passe a falha pelo registo de erros (registaFalha, passo) "
              "ou diga numa linha porque nada é devido" % a)
    return 1 if achados else 0


if __name__ == "__main__":
    sys.exit(main())
