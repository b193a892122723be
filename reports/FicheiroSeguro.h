// A file handed to someone else (an export, its archive), written beside its place under a name
// of its own and put there only when every byte reached the disk.
#pragma once

#include <QByteArray>
#include <QString>

namespace reports {

// What the user reads when a file cannot be created or written: the file named, and the
// system's reason in plain words (a full disk said as such).
QString DescricaoErroFicheiro(const QString& ficheiro, int erro);
// The same for a failure a library reports by its own words (the spreadsheet or archive writer,
// which says only the step that failed): a full disk when the file's folder has no room left,
// else the library's reason.
QString DescricaoErroBiblioteca(const QString& ficheiro, const QString& razao);

// The file is created beside its place (".<name>.XXXXXX" in the same folder) with the
// permissions a plain new file gets there (the process's umask; an existing file's own when it
// is replaced). Every write is checked to its last byte; `conclui` flushes the file to the disk
// and renames it into place. A failure raises platform::Failure (ErroFicheiroExportacao) with
// DescricaoErroFicheiro, and the half-written file is removed: the earlier file (or none) stays.
class FicheiroSeguro {
public:
    explicit FicheiroSeguro(const QString& destino);
    ~FicheiroSeguro();
    FicheiroSeguro(const FicheiroSeguro&) = delete;
    FicheiroSeguro& operator=(const FicheiroSeguro&) = delete;

    void escreve(const QByteArray& dados);
    // For a library that writes the file by its path: the file beside, already created. What
    // the library reports is checked by its caller; `conclui` still flushes and renames it.
    QString caminhoTemporario() const { return temporario_; }
    void conclui();

private:
    [[noreturn]] void falhaEscrita(int erro);

    QString destino_;
    QString temporario_;
    int fd_ = -1;
    bool concluido_ = false;
};

}  // namespace reports
