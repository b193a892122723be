// The document manager's table names, each optionally qualified by the database that holds them.
#pragma once

#include <QString>

class ClsTreskTabelas {
public:
    ClsTreskTabelas();

    // The database that holds the tables, stored and read back as given. Nothing in the
    // program sets it: a qualified name ("[db]..table") has no portable form and is never
    // executed, only produced as text.
    QString BD;

    // Each reader answers the qualifier followed by the stored name; writers store the text as given.
    QString Desenhos() const { return qualificado(desenhos_); }
    void setDesenhos(const QString& v) { desenhos_ = v; }
    QString ViewPermi() const { return qualificado(viewPermi_); }
    void setViewPermi(const QString& v) { viewPermi_ = v; }
    QString Entidade() const { return qualificado(entidade_); }
    void setEntidade(const QString& v) { entidade_ = v; }
    QString Processo() const { return qualificado(processo_); }
    void setProcesso(const QString& v) { processo_ = v; }
    QString Atalho() const { return qualificado(atalho_); }
    void setAtalho(const QString& v) { atalho_ = v; }
    QString Ligacoes() const { return qualificado(ligacoes_); }
    void setLigacoes(const QString& v) { ligacoes_ = v; }
    QString Separador() const { return qualificado(separador_); }
    void setSeparador(const QString& v) { separador_ = v; }
    QString Modelo() const { return qualificado(modelo_); }
    void setModelo(const QString& v) { modelo_ = v; }
    QString Anexo() const { return qualificado(anexo_); }
    void setAnexo(const QString& v) { anexo_ = v; }
    QString Versao() const { return qualificado(versao_); }
    void setVersao(const QString& v) { versao_ = v; }
    QString Permissoes() const { return qualificado(permissoes_); }
    void setPermissoes(const QString& v) { permissoes_ = v; }
    QString Arquivo() const { return qualificado(arquivo_); }
    void setArquivo(const QString& v) { arquivo_ = v; }
    QString User() const { return qualificado(user_); }
    void setUser(const QString& v) { user_ = v; }
    QString UserLista() const { return qualificado(userLista_); }
    void setUserLista(const QString& v) { userLista_ = v; }
    QString Grupo() const { return qualificado(grupo_); }
    void setGrupo(const QString& v) { grupo_ = v; }
    QString GrupoUser() const { return qualificado(grupoUser_); }
    void setGrupoUser(const QString& v) { grupoUser_ = v; }
    QString Class() const { return qualificado(class_); }
    void setClass(const QString& v) { class_ = v; }
    QString Pasta() const { return qualificado(pasta_); }
    void setPasta(const QString& v) { pasta_ = v; }

    // Fixed names; they follow BD like the others.
    QString Config() const { return qualificado(QStringLiteral("Config")); }
    QString ConfigBase() const { return qualificado(QStringLiteral("ConfigBase")); }
    QString ConfigParam() const { return qualificado(QStringLiteral("ConfigParam")); }

private:
    // "[" + trimmed BD + "].." before the name, worked out at every read; nothing when BD is blank.
    QString qualificado(const QString& nome) const;

    QString desenhos_, viewPermi_, entidade_, processo_, atalho_, ligacoes_, separador_, modelo_, anexo_,
        versao_, permissoes_, arquivo_, user_, userLista_, grupo_, grupoUser_, class_, pasta_;
};

// The program's shared instance, created on first use.
ClsTreskTabelas& TreskTabelas();
