// The rows of a list grid: bound or unbound, sorted, navigated and searched.
#include "views/ModeloGrelha.h"

#include "platform/Db.h"
#include "platform/Failure.h"
#include "shell/KV2004Mensagens.h"
#include "views/FiltroColuna.h"
#include "shell/cls2004MotorSQL.h"
#include "views/ProcuraGrelha.h"
#include "views/TabelaGrelha.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace views {

namespace {

// Codes other than 1 and 2, such as 0 or a negative one, fall to the left; the vertical part is
// centred in every case.
Qt::Alignment alinhamento(int codigo) {
    switch (codigo) {
    case 1: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A value that is not a Bool is judged through its text, with a comma taken as the decimal sign:
// "-1" and "0,5" are marked, "0,0" is not. Text that is no number, "true" included, counts as
// unmarked because the conversion fails.
bool marcado(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && d != 0;
}

// A layout text sets only the qualifiers a stored layout may give a column (QualificadorAceite):
// any other would be written into the grid's statements as it stands. Such a column keeps the
// qualifier the window gave it (none when the grid had no such column), and the error log
// names the column and the text left out.
void guardaQualificadores(ColunasGrelha& novas, const ColunasGrelha& actuais) {
    for (int i = 1; i <= novas.Count(); ++i) {
        ColunaGrelha& c = novas.Item(i);
        if (QualificadorAceite(c.SQLQualifier)) continue;
        // The column is matched to the current ones by key. A column without a key, or with a key
        // the grid does not know, finds no match, so a qualifier that was not accepted is emptied.
        const ColunaGrelha* antes = c.Key.isEmpty() ? nullptr : actuais.Item(c.Key);
        const QString proprio = antes ? antes->SQLQualifier : QString();
        if (c.SQLQualifier == proprio) continue;  // the window's own, given back in its own layout
        KV2004RotinasBase::GravarLogErros(
            QStringLiteral("O qualificador SQL «%1» da coluna %2 do esquema da grelha não foi aceite: "
                           "só um nome de tabela ou de alias, ou \"-\"; a coluna fica com «%3».")
                .arg(c.SQLQualifier, c.Key.isEmpty() ? c.DataField : c.Key, proprio),
            {});
        c.SQLQualifier = proprio;
    }
}

}  // namespace

// ---------------------------------------------------------------- key collections

const ChavesGrelha& ColeccaoChaves::chaves() const { return modelo_.layout_.*membro_; }

// membro_ points at one of the layout's two key lists, so the same class serves the sort keys and
// the groups. Each call sorts the rows again and resets the model; to set several keys at once,
// Replace does it with a single sort.
void ColeccaoChaves::Add(int colIndex, int sortOrder, int position) {
    (modelo_.layout_.*membro_).Add(colIndex, sortOrder, position);
    modelo_.chavesMudaram(membro_);
}

void ColeccaoChaves::Clear() {
    (modelo_.layout_.*membro_).Clear();
    modelo_.chavesMudaram(membro_);
}

void ColeccaoChaves::Replace(const ChavesGrelha& novas) {
    modelo_.layout_.*membro_ = novas;
    modelo_.chavesMudaram(membro_);
}

// ---------------------------------------------------------------- the model

namespace {

// Marks the model as changing its rows until the change and its signals are over: a listener
// that asks for more rows meanwhile (a view or a tester answering the reset or the insertion)
// is told there are none yet, so no insertion starts inside another change.
class Mudanca {
public:
    // A counter and not a flag, because changes nest: ordena may call leTudo, which calls
    // leLinhas, and each holds its own Mudanca. The count is back to 0 only when the outermost one
    // ends, also when it ends by an exception.
    explicit Mudanca(int& n) : n_(n) { ++n_; }
    ~Mudanca() { --n_; }
    Mudanca(const Mudanca&) = delete;
    Mudanca& operator=(const Mudanca&) = delete;

private:
    int& n_;
};

}  // namespace

ModeloGrelha::ModeloGrelha(QObject* parent) : QAbstractTableModel(parent) {}

ModeloGrelha::~ModeloGrelha() = default;

void ModeloGrelha::chavesMudaram(ChavesGrelha LayoutGrelha::*) {
    // The rows are sorted again and the model reset: the group tree and the views follow it.
    ordena();
}

// The level counts from 1 and one out of range is ignored. The list is built anew and handed over
// by Replace, so the rows are sorted once. An order of -1 becomes 1, and any other value counts as
// ascending and becomes -1.
void ModeloGrelha::InverteGrupo(int nivel) {
    if (nivel < 1 || nivel > layout_.Groups.Count()) return;
    ChavesGrelha novas;
    for (int i = 1; i <= layout_.Groups.Count(); ++i) {
        const ChaveGrelha& k = layout_.Groups.Item(i);
        novas.Add(k.ColIndex, i == nivel ? (k.SortOrder == -1 ? 1 : -1) : k.SortOrder);
    }
    groups_.Replace(novas);
}

// In a bound grid a group counts only when its column has a field, the same test chavesValidas
// makes. campoDaColuna_ is indexed by column here, so remapeia must have run since the columns
// last changed.
bool ModeloGrelha::agrupada() const {
    for (int i = 1; i <= layout_.Groups.Count(); ++i) {
        const int c = layout_.Groups.Item(i).ColIndex;
        if (c >= 1 && c <= layout_.Columns.Count() && (!cn_ || campoDaColuna_[static_cast<size_t>(c - 1)] >= 0)) return true;
    }
    return false;
}

// Grouped is derived from the group keys and written again for each column, so a column taken out
// of the groups loses its mark at the next sort.
void ModeloGrelha::marcaAgrupadas() {
    for (int c = 1; c <= layout_.Columns.Count(); ++c) {
        bool agrupada = false;
        for (int i = 1; i <= layout_.Groups.Count() && !agrupada; ++i) agrupada = layout_.Groups.Item(i).ColIndex == c;
        layout_.Columns.Item(c).Grouped = agrupada;
    }
}

// Drops the rows and the reading state but leaves the connection, the query, the layout and the
// current row to the caller. No signal is sent, so it must run between beginResetModel and
// endResetModel. With fim_ true nothing more is fetched until abre succeeds.
void ModeloGrelha::limpaDados() {
    cursor_.reset();
    fim_ = true;
    numerada_ = false;
    esparsa_ = false;
    chavesCursor_.clear();
    campos_.clear();
    ordemLeitura_.clear();
    total_.reset();
    ordem_.clear();
}

// Opens the query and describes its fields, reading no row yet. On failure there is no cursor,
// fim_ stays true and descErro_ holds the reason. It does not touch ordem_: the caller must have
// emptied it, since the stored rows it points to are dropped here.
bool ModeloGrelha::abre(const std::vector<ConsultaGrelha::ChaveSql>& chaves) {
    cursor_.reset();
    fim_ = true;
    esparsa_ = false;
    // On PostgreSQL the statement is the one built by Ordenada, whose first field is the row's
    // number and not a field of the grid; hence the loop below starts at 1 and guardaLinha shifts
    // by 1. On other engines the query goes as it is and the keys are not used.
    numerada_ = cn_->engine() == platform::Engine::PostgreSQL;
    // Kept for descreve, leJanela, leTudo and the server search: they must order the rows exactly
    // as this cursor does, or a position would name a different row in each statement.
    chavesCursor_ = chaves;
    try {
        cursor_ = std::make_unique<platform::Cursor>(cn_->cursor(numerada_ ? ConsultaGrelha::Ordenada(sql_, chaves) : sql_, binds_));
    } catch (const platform::Failure& f) {
        cursor_.reset();
        descErro_ = f.Description;
        return false;
    }
    QSqlRecord r;
    try {
        r = descreve();
    } catch (const platform::Failure& f) {
        cursor_.reset();
        descErro_ = f.Description;
        return false;
    }
    std::vector<CampoGrelha> campos;
    for (int i = numerada_ ? 1 : 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        // A precision from 0 to 4 is kept; an unknown (negative) or larger one becomes 4. So 2
        // stays 2, while -1 and 6 both give 4.
        const int casas = f.precision() >= 0 && f.precision() <= 4 ? f.precision() : 4;
        campos.emplace_back(f.name(), tipoDoCampo(f), casas);
    }
    // A new reading of the same query keeps the fields as they were first described.
    if (campos_.size() != campos.size()) campos_ = std::move(campos);
    // Emptied even when the fields are kept, so that stored indexes start again at 0 together with
    // ordemLeitura_.
    for (CampoGrelha& c : campos_) c.Limpa();
    ordemLeitura_.clear();
    fim_ = false;
    return true;
}

// Depends on numerada_ and chavesCursor_, which abre sets first: the description must have the
// same leading number field as the cursor, or types would be given to the wrong fields.
QSqlRecord ModeloGrelha::descreve() const {
    // The driver's description of the fields (type, decimals), which the rows read through the
    // cursor do not carry: the query asked for no rows.
    return cn_->describe(QStringLiteral("SELECT * FROM (%1) AS velmora_q")
                                 .arg(numerada_ ? ConsultaGrelha::Ordenada(sql_, chavesCursor_) : ConsultaGrelha::Limpa(sql_)) +
                             MotorSQL(*cn_).Limite(0),
                         binds_);
}

// Binds the grid to a query. Columns, keys and the field map are settled inside the reset; the
// first rows come after it, as an insertion or through ordena. If the query cannot be opened the
// grid ends unbound with row 0. The result is also false when the query opened but reading its
// first rows failed.
bool ModeloGrelha::SetRecordset(platform::Connection& cn, const QString& sql, const QVariantList& binds) {
    const Mudanca mudanca(mudando_);
    beginResetModel();
    limpaDados();
    tabela_ = nullptr;
    descErro_.clear();
    cn_ = &cn;
    sql_ = sql;
    binds_ = binds;
    const bool ok = abre({});
    if (ok) {
        const ColunasGrelha antes = layout_.Columns;
        // Maps each old column index to its new one, 0 meaning gone; slot 0 is unused because
        // columns count from 1. With columns A, B, C of which B has no field any more, the map is
        // 0, 1, 0, 2: a key on column 3 moves to 2 and a key on column 2 is dropped. A column
        // without a key maps to 0.
        const std::vector<int> mapa = [&] {
            ligaColunas(antes);
            std::vector<int> m(static_cast<size_t>(antes.Count()) + 1, 0);
            for (int i = 1; i <= antes.Count(); ++i)
                for (int j = 1; j <= layout_.Columns.Count(); ++j)
                    if (layout_.Columns.Item(j).Key.compare(antes.Item(i).Key, Qt::CaseInsensitive) == 0 && !antes.Item(i).Key.isEmpty())
                        m[static_cast<size_t>(i)] = j;
            return m;
        }();
        for (ChavesGrelha LayoutGrelha::*membro : {&LayoutGrelha::SortKeys, &LayoutGrelha::Groups}) {
            ChavesGrelha novas;
            const ChavesGrelha& velhas = layout_.*membro;
            for (int i = 1; i <= velhas.Count(); ++i) {
                const ChaveGrelha& k = velhas.Item(i);
                if (k.ColIndex >= 1 && k.ColIndex < static_cast<int>(mapa.size()) && mapa[static_cast<size_t>(k.ColIndex)] > 0)
                    novas.Add(mapa[static_cast<size_t>(k.ColIndex)], k.SortOrder);
            }
            layout_.*membro = novas;
        }
    } else {
        // Cleared before remapeia, which then gives each column -1, and before the reset ends, so
        // views that answer it find a consistent unbound model.
        cn_ = nullptr;
        sql_.clear();
        binds_.clear();
    }
    remapeia();
    endResetModel();
    emit LayoutChanged();
    if (!ok) {
        mudaRow(0);
        return false;
    }
    // With keys present the reading is left to ordena, which opens the query again in their order
    // or reads it whole; a first batch read here would only be thrown away or sorted again.
    if (!chavesValidas().empty()) {
        ordena();
    } else {
        leLinhas(Lote);
        mudaRow(LinhasLidas() > 0 ? 1 : 0);
    }
    return descErro_.isEmpty();
}

bool ModeloGrelha::Rebind() {
    if (!cn_) return false;
    platform::Connection& cn = *cn_;
    // Copies, because SetRecordset takes references and overwrites or clears these same members.
    // After a failed call the grid is unbound, so a later Rebind returns false.
    const QString sql = sql_;
    const QVariantList binds = binds_;
    return SetRecordset(cn, sql, binds);
}

// Joins the given columns to the fields of the query by name, without regard to case. A column
// that finds no free field is left out, and a field no column took gets a new column at the end.
// The argument must not be layout_.Columns itself, since that is replaced; callers pass a copy.
void ModeloGrelha::ligaColunas(const ColunasGrelha& modelo) {
    ColunasGrelha novas;
    std::vector<bool> usado(campos_.size(), false);
    std::vector<std::pair<int, int>> posicoes;  // (place in the model's order, new index)
    for (int i = 1; i <= modelo.Count(); ++i) {
        const ColunaGrelha& c = modelo.Item(i);
        const QString nome = c.DataField.isEmpty() ? c.Key : c.DataField;
        int campo = -1;
        for (size_t f = 0; f < campos_.size() && campo < 0; ++f)
            if (!usado[f] && !nome.isEmpty() && campos_[f].Nome().compare(nome, Qt::CaseInsensitive) == 0) campo = static_cast<int>(f);
        if (campo < 0) continue;
        // A field serves one column only: a second column of the same name looks for another field
        // of that name, and is dropped when there is none.
        usado[static_cast<size_t>(campo)] = true;
        ColunaGrelha& n = novas.AddCopy(c);
        if (n.DataField.isEmpty()) n.DataField = campos_[static_cast<size_t>(campo)].Nome();
        posicoes.emplace_back(c.ColPosition(), n.Index());
    }
    for (size_t f = 0; f < campos_.size(); ++f) {
        if (usado[f]) continue;
        const QString nome = campos_[f].Nome();
        // The field name becomes the key only if no column has it yet; otherwise the key stays
        // empty and the column is reached by its index.
        ColunaGrelha& n = novas.Add(novas.Item(nome) ? QString() : nome, nome);
        n.DataField = nome;
    }
    // Closes the gaps left by dropped columns while keeping their display order: kept columns 1,
    // 2, 3 at positions 2, 5, 3 end at positions 1, 3, 2.
    std::sort(posicoes.begin(), posicoes.end());
    for (size_t p = 0; p < posicoes.size(); ++p) novas.setColPosition(posicoes[p].second, static_cast<int>(p) + 1);
    layout_.Columns = novas;
}

// Rebuilds the map from column (from 0) to field, -1 for none. It must run after each change to
// the columns and before anything sorts or reads values. Unlike in ligaColunas, two columns may
// share a field here. An unbound grid has -1 throughout.
void ModeloGrelha::remapeia() {
    campoDaColuna_.assign(static_cast<size_t>(layout_.Columns.Count()), -1);
    if (!cn_) return;
    for (int i = 1; i <= layout_.Columns.Count(); ++i) {
        const ColunaGrelha& c = layout_.Columns.Item(i);
        const QString nome = c.DataField.isEmpty() ? c.Key : c.DataField;
        for (size_t f = 0; f < campos_.size(); ++f)
            if (!nome.isEmpty() && campos_[f].Nome().compare(nome, Qt::CaseInsensitive) == 0) {
                campoDaColuna_[static_cast<size_t>(i - 1)] = static_cast<int>(f);
                break;
            }
    }
}

bool ModeloGrelha::LoadLayoutString(const QString& texto, QString* motivo) {
    const Mudanca mudanca(mudando_);
    LayoutGrelha novo;
    // Parsed into a separate layout, so a text that is refused leaves the present layout, rows and
    // signals untouched.
    if (!novo.LoadLayoutString(texto, motivo)) return false;
    // Must come before layout_ is replaced: the qualifiers to fall back on are those of the
    // present columns.
    guardaQualificadores(novo.Columns, layout_.Columns);
    beginResetModel();
    if (cn_) {
        const ColunasGrelha modelo = novo.Columns;
        layout_ = std::move(novo);
        ligaColunas(modelo);
        // The keys follow their columns to the columns' new indexes.
        std::vector<int> mapa(static_cast<size_t>(modelo.Count()) + 1, 0);
        for (int i = 1; i <= modelo.Count(); ++i)
            if (const ColunaGrelha* n = modelo.Item(i).Key.isEmpty() ? nullptr : layout_.Columns.Item(modelo.Item(i).Key))
                mapa[static_cast<size_t>(i)] = n->Index();
        // A key whose column found no field is dropped; the others keep their order, which decides
        // their precedence in sorting.
        for (ChavesGrelha LayoutGrelha::*membro : {&LayoutGrelha::SortKeys, &LayoutGrelha::Groups}) {
            ChavesGrelha novas;
            const ChavesGrelha& velhas = layout_.*membro;
            for (int i = 1; i <= velhas.Count(); ++i) {
                const ChaveGrelha& k = velhas.Item(i);
                if (k.ColIndex >= 1 && k.ColIndex < static_cast<int>(mapa.size()) && mapa[static_cast<size_t>(k.ColIndex)] > 0)
                    novas.Add(mapa[static_cast<size_t>(k.ColIndex)], k.SortOrder);
            }
            layout_.*membro = novas;
        }
    } else {
        layout_ = std::move(novo);
    }
    remapeia();
    endResetModel();
    emit LayoutChanged();
    ordena();
    return true;
}

// For columns changed directly in the layout: the field map is rebuilt and the views reset, but
// the rows are not sorted again. The current row is kept, cut to the rows there are, and announced
// even when its number is the same.
void ModeloGrelha::ColunasAlteradas() {
    const Mudanca mudanca(mudando_);
    beginResetModel();
    remapeia();
    endResetModel();
    emit LayoutChanged();
    mudaRow(std::min(row_, LinhasLidas()), true);
}

// Refreshes cells and headers without a reset, so it suits only changes that leave the number and
// fields of the columns as they were; otherwise ColunasAlteradas is needed to rebuild the map.
void ModeloGrelha::LayoutAlterado() {
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0));
    emit LayoutChanged();
}

// Switches the grid to the rows of an unbound table. limpaDados leaves no rows during this reset;
// ordena then fills ordem_ from the table's row count. A null table gives an empty grid with row
// 0.
void ModeloGrelha::SetTabela(TabelaGrelha* tabela) {
    const Mudanca mudanca(mudando_);
    beginResetModel();
    limpaDados();
    cn_ = nullptr;
    sql_.clear();
    binds_.clear();
    descErro_.clear();
    tabela_ = tabela;
    remapeia();
    endResetModel();
    ordena();
}

// A bound grid runs its query again. For an unbound one ordena rebuilds ordem_ from the table's
// present row count, which is how added or removed table rows reach the views.
void ModeloGrelha::Refetch() {
    if (cn_) {
        Rebind();
        return;
    }
    ordena();
}

// ---------------------------------------------------------------- reading

int ModeloGrelha::guardaLinha(const platform::Record& r) {
    // The row count before the append is also the index of the new row, which is what the caller
    // puts in ordem_.
    const int antes = Linhas();
    const int base = numerada_ ? 1 : 0;
    try {
        for (size_t f = 0; f < campos_.size(); ++f) campos_[f].Acrescenta(r.value(static_cast<int>(f) + base));
    } catch (...) {
        // The values are held field by field, so a failure halfway leaves some fields one row
        // longer. Cutting them back keeps them equal in length, which Linhas relies on as it asks
        // only the first field.
        for (CampoGrelha& c : campos_) c.Trunca(antes);
        throw;
    }
    // Added only once the fields have the row, so that ordemLeitura_ keeps one number for each
    // stored row.
    if (numerada_) ordemLeitura_.push_back(r.value(0).toLongLong());
    return antes;
}

// Appends up to n rows and returns how many came. Rows are stored first and announced after, so a
// view is told the exact number. On a failure the rows already read are kept and shown, and the
// reading counts as finished.
int ModeloGrelha::leLinhas(int n) {
    const Mudanca mudanca(mudando_);
    // Outside the sparse state, fim_ false goes with an open cursor. The loops that read until
    // fim_ depend on this, as a call returning 0 without setting it would never end them.
    if (fim_ || esparsa_ || !cursor_ || n <= 0) return 0;
    const int antes = Linhas();
    int lidas = 0;
    platform::Record r;
    try {
        while (lidas < n) {
            if (!cursor_->next(r)) {
                fim_ = true;
                break;
            }
            guardaLinha(r);
            ++lidas;
        }
    } catch (const platform::Failure& f) {
        descErro_ = f.Description;
        fim_ = true;
    }
    if (fim_) {
        cursor_.reset();
        total_ = antes + lidas;
    }
    if (lidas > 0) {
        // primeira is a position in the grid, antes an index into the stored rows; ordem_ links
        // the two. It must grow between the begin and end calls, since the row count follows it.
        const int primeira = LinhasLidas();
        beginInsertRows({}, primeira, primeira + lidas - 1);
        for (int i = 0; i < lidas; ++i) ordem_.push_back(antes + i);
        endInsertRows();
    }
    return lidas;
}

// Rows stored, as opposed to rows shown (LinhasLidas). In the sparse state the second is larger,
// the difference being the -1 entries of ordem_.
int ModeloGrelha::Linhas() const { return campos_.empty() ? 0 : campos_.front().Linhas(); }

void ModeloGrelha::leAte(int linhas) {
    while (!fim_ && LinhasLidas() < linhas) leLinhas(std::max(Lote, linhas - LinhasLidas()));
}

void ModeloGrelha::leTudo() {
    const Mudanca mudanca(mudando_);
    if (esparsa_) {
        // The rows skipped by a jump: the sorted query read once more, keeping the rows missing.
        try {
            platform::Cursor c = cn_->cursor(ConsultaGrelha::Ordenada(sql_, chavesCursor_), binds_);
            platform::Record r;
            // The p-th row of the query belongs at position p, because the order is the cursor's
            // own. Rows already held are passed over, not stored twice.
            for (size_t p = 0; p < ordem_.size() && c.next(r); ++p)
                if (ordem_[p] < 0) ordem_[p] = guardaLinha(r);
        } catch (const platform::Failure& f) {
            descErro_ = f.Description;
        }
        // What could not be read leaves the grid: every row it shows is held.
        const auto vazia = std::find(ordem_.begin(), ordem_.end(), -1);
        if (vazia != ordem_.end()) {
            // Everything from the first hole on is removed, held rows included. If 1000 rows are
            // shown and reading stops after 400 with position 400 (from 0) not held, positions 400
            // to 999 go and the total becomes 400.
            const int primeira = static_cast<int>(vazia - ordem_.begin());
            beginRemoveRows({}, primeira, LinhasLidas() - 1);
            ordem_.erase(vazia, ordem_.end());
            endRemoveRows();
            total_ = LinhasLidas();
        }
        esparsa_ = false;
        fim_ = true;
        if (LinhasLidas() > 0) emit dataChanged(index(0, 0), index(LinhasLidas() - 1, std::max(columnCount() - 1, 0)));
        return;
    }
    while (!fim_) leLinhas(std::max(Lote, 5000));
}

// Makes a row available if it can. A jump of more than Salto rows is met by showing all positions
// unread; a shorter one, or one the server cannot count for, reads through to the row. The caller
// must still compare with LinhasLidas afterwards.
void ModeloGrelha::alcanca(int row) {
    if (row <= LinhasLidas() || fim_ || esparsa_) return;
    if (numerada_ && row - LinhasLidas() > Salto && expoeTudo()) return;
    leAte(row);
}

// Enters the sparse state: every position of the query exists at once, those not read holding -1
// until guardada asks for them. The count is needed first; without it the state is unchanged and
// the result is false.
bool ModeloGrelha::expoeTudo() {
    const Mudanca mudanca(mudando_);
    if (esparsa_) return true;
    if (!numerada_ || fim_ || !conta()) return false;
    // The rows read so far stay; the others are read a window at a time from here on.
    cursor_.reset();
    esparsa_ = true;
    const int n = static_cast<int>(*total_);
    if (n > LinhasLidas()) {
        beginInsertRows({}, LinhasLidas(), n - 1);
        ordem_.resize(static_cast<size_t>(n), -1);
        endInsertRows();
    }
    return true;
}

// The count is asked for once and kept until limpaDados; a new sort order does not change it, so
// abre leaves it alone. A failure is noted in descErro_ and the caller must do without the total.
bool ModeloGrelha::conta() {
    if (total_) return true;
    if (!cn_ || !numerada_) return false;
    try {
        total_ = cn_->scalar(ConsultaGrelha::Contagem(sql_), binds_).toLongLong();
    } catch (const platform::Failure& f) {
        descErro_ = f.Description;
    }
    return total_.has_value();
}

// Reads a batch of rows around the one asked for, moved inward at the ends. With a batch of 100
// and 1000 rows, row 990 gives 940 to 1000 at first, then 901 to 1000; row 10 gives 1 to 100.
void ModeloGrelha::leJanela(int row) {
    const int n = LinhasLidas();
    const int tamanho = std::max(Lote, 1);
    int de = std::max(row - tamanho / 2, 1);
    const int ate = std::min(de + tamanho - 1, n);
    de = std::max(std::min(de, ate - tamanho + 1), 1);
    QVariantList binds = binds_;
    // The row count and then the rows to skip, placed after the query's own values: rows 901 to
    // 1000 give 100 and 900.
    binds << qlonglong(ate - de + 1) << qlonglong(de - 1);
    try {
        const std::vector<platform::Record> linhas = cn_->select(ConsultaGrelha::Janela(sql_, chavesCursor_), binds);
        for (size_t k = 0; k < linhas.size() && de - 1 + static_cast<int>(k) < n; ++k) {
            int& g = ordem_[static_cast<size_t>(de - 1) + k];
            // Only holes are filled, so a row held from an earlier window keeps its stored index.
            // If the reading fails the holes stay at -1 and their cells show as empty.
            if (g < 0) g = guardaLinha(linhas[k]);
        }
    } catch (const platform::Failure& f) {
        descErro_ = f.Description;
    }
}

// Turns a row (from 1) into its stored index, reading its window if needed. The result is -1 for a
// row out of range or one that could not be read; valorGuardado answers that with an empty value.
int ModeloGrelha::guardada(int row) {
    if (row < 1 || row > LinhasLidas()) return -1;
    if (ordem_[static_cast<size_t>(row - 1)] < 0 && esparsa_) leJanela(row);
    return ordem_[static_cast<size_t>(row - 1)];
}

int ModeloGrelha::guardadaConst(int row) const {
    // A row shown before it was read is read as the view asks for it (the view only asks for
    // the rows in sight); the rows already held are only looked up.
    if (row >= 1 && row <= LinhasLidas() && ordem_[static_cast<size_t>(row - 1)] >= 0) return ordem_[static_cast<size_t>(row - 1)];
    // Reading here fills stored rows and replaces -1 entries, but the number of rows stays the
    // same, so no insertion is announced while a view is asking for data.
    return const_cast<ModeloGrelha*>(this)->guardada(row);
}

// A sparse grid has nothing more to fetch, as its positions are already shown and are filled on
// demand.
bool ModeloGrelha::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !fim_ && !esparsa_ && !mudando_; }

void ModeloGrelha::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && !mudando_) leLinhas(Lote);
}

// ---------------------------------------------------------------- sorting

std::vector<ModeloGrelha::ChaveLocal> ModeloGrelha::chavesValidas() const {
    // The group columns first, then the sort keys.
    std::vector<ChaveLocal> r;
    // This order makes the rows of one group stand together, with the sort keys ordering them
    // inside it. Columns become zero-based here, and any order but -1 counts as ascending.
    for (const ChavesGrelha* k : {&layout_.Groups, &layout_.SortKeys})
        for (int i = 1; i <= k->Count(); ++i) {
            const int c = k->Item(i).ColIndex;
            // A key on a column the grid lacks, or on a column of no field, is left out.
            if (c < 1 || c > layout_.Columns.Count()) continue;
            if (cn_ && campoDaColuna_[static_cast<size_t>(c - 1)] < 0) continue;
            r.push_back({c - 1, k->Item(i).SortOrder == -1 ? -1 : 1, TipoColuna(c)});
        }
    return r;
}

// Expects keys from chavesValidas, whose columns have a field. One field that cannot be named in
// the statement makes the whole answer false, and out may then be partly filled and must not be
// used.
bool ModeloGrelha::chavesNoServidor(const std::vector<ChaveLocal>& chaves, std::vector<ConsultaGrelha::ChaveSql>& out) const {
    QStringList nomes;
    for (const CampoGrelha& c : campos_) nomes << c.Nome();
    for (const ChaveLocal& k : chaves) {
        const CampoGrelha& campo = campos_[static_cast<size_t>(campoDaColuna_[static_cast<size_t>(k.coluna)])];
        if (!ConsultaGrelha::CampoUtilizavel(campo.Nome(), nomes)) return false;
        out.push_back({campo.Nome(), campo.Tipo(), k.ordem});
    }
    return true;
}

// Puts the rows in key order by one of two ways: the server, while rows remain unread and the
// fields can be named, or a local sort once all are held. Either way the current row becomes 1, or
// 0 when empty, and is announced even if unchanged because another record may stand there.
void ModeloGrelha::ordena() {
    const Mudanca mudanca(mudando_);
    marcaAgrupadas();
    const std::vector<ChaveLocal> chaves = chavesValidas();
    // Groups need every row: they are read, and sorted here.
    if (cn_ && !fim_ && agrupada()) leTudo();
    if (cn_ && !fim_) {
        // Rows not read yet: the server sorts them, and the grid reads them again in that order.
        std::vector<ConsultaGrelha::ChaveSql> noServidor;
        // With no keys left this also succeeds and opens the query again in its own order.
        if (numerada_ && chavesNoServidor(chaves, noServidor)) {
            beginResetModel();
            // Emptied before abre, which drops the stored rows these indexes point to.
            ordem_.clear();
            const bool ok = abre(noServidor);
            endResetModel();
            if (ok) leLinhas(Lote);
            mudaRow(LinhasLidas() > 0 ? 1 : 0, true);
            return;
        }
        leTudo();
    }
    const int n = cn_ ? Linhas() : (tabela_ ? tabela_->RowCount() : 0);
    std::vector<int> ordem(static_cast<size_t>(n));
    std::iota(ordem.begin(), ordem.end(), 0);
    // Without keys the stored order is not always the query's: rows may have come sorted by the
    // server or in windows. Stored rows numbered 7, 2, 5 are then shown as 1, 2, 0 (stored
    // indexes). With neither keys nor numbers the sequence is already right.
    if (!chaves.empty() || !ordemLeitura_.empty()) {
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            for (const ChaveLocal& k : chaves) {
                int c;
                if (cn_)
                    c = campos_[static_cast<size_t>(campoDaColuna_[static_cast<size_t>(k.coluna)])].Compara(a, b);
                else
                    c = comparaValores(valorGuardado(a, k.coluna), valorGuardado(b, k.coluna), k.tipo);
                // Descending order turns only the comparison of the key; ties still go by the
                // query's order, ascending.
                if (c != 0) return k.ordem == -1 ? c > 0 : c < 0;
            }
            // Equal keys keep the query's own order.
            if (!ordemLeitura_.empty()) return ordemLeitura_[static_cast<size_t>(a)] < ordemLeitura_[static_cast<size_t>(b)];
            return a < b;
        });
    }
    beginResetModel();
    ordem_ = std::move(ordem);
    endResetModel();
    mudaRow(LinhasLidas() > 0 ? 1 : 0, true);
}

// ---------------------------------------------------------------- values and position

QVariant ModeloGrelha::valorGuardado(int guardada, int coluna) const {
    // Both arguments count from 0, the table's from 1. A column without a field or a negative row
    // gives an empty value instead of an error, which covers rows that could not be read.
    if (cn_) {
        if (coluna < 0 || coluna >= static_cast<int>(campoDaColuna_.size())) return {};
        const int f = campoDaColuna_[static_cast<size_t>(coluna)];
        if (f < 0 || guardada < 0 || guardada >= Linhas()) return {};
        return campos_[static_cast<size_t>(f)].Valor(guardada);
    }
    return tabela_ && guardada >= 0 ? tabela_->Value(guardada + 1, coluna + 1) : QVariant();
}

TipoValor ModeloGrelha::TipoColuna(int colIndex) const {
    if (colIndex < 1 || colIndex > layout_.Columns.Count()) return TipoValor::Texto;
    if (cn_) {
        const int f = campoDaColuna_[static_cast<size_t>(colIndex - 1)];
        return f < 0 ? TipoValor::Texto : campos_[static_cast<size_t>(f)].Tipo();
    }
    // A table column has no declared type here, so its first value that is not null decides: null,
    // null, 12 takes the type of 12. The table is scanned on each call, and a column of nulls only
    // is text.
    if (tabela_)
        for (int r = 1; r <= tabela_->RowCount(); ++r) {
            const QVariant v = tabela_->Value(r, colIndex);
            if (!v.isNull()) return tipoDoValor(v);
        }
    return TipoValor::Texto;
}

// The number of rows in the whole query, unlike rowCount, which gives the rows shown so far. Where
// the server cannot count them, asking makes the grid read them all.
int ModeloGrelha::RowCount() {
    if (!cn_ || fim_) return LinhasLidas();
    if (!conta()) leTudo();
    return total_ ? static_cast<int>(*total_) : LinhasLidas();
}

// sempre is for changes that put another record under the same row number, such as a sort;
// otherwise an unchanged number sends no signal.
void ModeloGrelha::mudaRow(int row, bool sempre) {
    if (row == row_ && !sempre) return;
    row_ = row;
    emit RowChanged(row_);
}

// May read rows to get there. If the row does not exist the result is false and the current row
// stays, which is what makes MoveNext stop at the last row.
bool ModeloGrelha::setRow(int row) {
    if (row < 1) return false;
    alcanca(row);
    if (row > LinhasLidas()) return false;
    mudaRow(row);
    return true;
}

void ModeloGrelha::setCol(int col) {
    if (col >= 1 && col <= layout_.Columns.Count()) col_ = col;
}

void ModeloGrelha::MoveFirst() { setRow(1); }

void ModeloGrelha::MovePrevious() {
    if (row_ > 1) setRow(row_ - 1);
}

void ModeloGrelha::MoveNext() {
    if (row_ >= 1) setRow(row_ + 1);
}

void ModeloGrelha::MoveLast() {
    // The last row by the row count, when the server gives it; else every row is read.
    if (!fim_ && !esparsa_) {
        // alcanca may turn the grid sparse, so a far last row is reached without reading the rows
        // between.
        if (numerada_ && conta())
            alcanca(static_cast<int>(*total_));
        else
            leTudo();
    }
    if (LinhasLidas() > 0) setRow(LinhasLidas());
}

QVariant ModeloGrelha::Value(int row, int colIndex) {
    if (row < 1 || colIndex < 1 || colIndex > layout_.Columns.Count()) return {};
    alcanca(row);
    if (row > LinhasLidas()) return {};
    return valorGuardado(guardada(row), colIndex - 1);
}

// No value at all means there is no such column; an empty QVariant can mean the column exists but
// there is no current row.
std::optional<QVariant> ModeloGrelha::Value(const QString& key) {
    const ColunaGrelha* c = layout_.Columns.Item(key);
    if (!c) return std::nullopt;
    return row_ > 0 ? Value(row_, c->Index()) : QVariant();
}

// ---------------------------------------------------------------- find

int ModeloGrelha::linhaDeProcura(const CondicaoProcura& cond, int coluna, int inicio, int direccao) {
    auto confere = [&](int r) { return cond.Confere(valorGuardado(guardada(r), coluna)); };
    // Past the rows read (or across rows a jump skipped) the server names the row, the value
    // bound; the grid then reads only that row's window. Where its answer does not hold here,
    // or the field cannot be named there, the rows are read and tested here.
    const int f = campoDaColuna_[static_cast<size_t>(coluna)];
    // Cleared once the server fails or its answer is not confirmed by the rows here; from then on
    // the search reads and tests rows locally.
    bool servidor = false;
    if (numerada_ && f >= 0) {
        QStringList nomes;
        for (const CampoGrelha& c : campos_) nomes << c.Nome();
        servidor = ConsultaGrelha::CampoUtilizavel(campos_[static_cast<size_t>(f)].Nome(), nomes);
    }
    // The position the server names after (direction 1) or before (-1) a position: 0 none,
    // -1 when it could not answer.
    auto pergunta = [&](int depois, int dir) -> int {
        QVariantList binds = binds_;
        // The position goes in after the query's values and before cond.Sql receives the list, so
        // the order of these lines must follow that of the placeholders.
        binds << qlonglong(depois);
        const QString condicao = cond.Sql(platform::sqlName(campos_[static_cast<size_t>(f)].Nome()), binds);
        try {
            const QVariant pos = cn_->scalar(ConsultaGrelha::Procura(sql_, chavesCursor_, condicao, dir), binds);
            return pos.isNull() ? 0 : static_cast<int>(pos.toLongLong());
        } catch (const platform::Failure& e) {
            descErro_ = e.Description;
            return -1;
        }
    };
    auto lida = [&](int r) { return ordem_[static_cast<size_t>(r - 1)] >= 0; };
    if (direccao < 0) {
        // The starting row is not tested: from 10 the search goes 9, 8 and so on to 1, and returns
        // 0 if none matches.
        int r = inicio - 1;
        alcanca(r);
        r = std::min(r, LinhasLidas());
        while (r >= 1) {
            if (lida(r)) {
                if (confere(r)) return r;
                --r;
                continue;
            }
            if (servidor) {
                // Asked from r + 1 so that the unread row r may itself be the answer.
                const int p = pergunta(r + 1, -1);
                if (p == 0) return 0;
                if (p > 0 && p <= r && confere(p)) return p;
                servidor = false;
            }
            leTudo();
            // leTudo may have removed rows it could not read, so r is cut to the rows left; those
            // are all held, and the loop then ends by testing them.
            r = std::min(r, LinhasLidas());
        }
        return 0;
    }
    // Starts after the given row: 5 begins at 6, while 0 or a negative start begins at 1.
    int r = std::max(inicio, 0) + 1;
    for (;;) {
        for (; r <= LinhasLidas() && lida(r); ++r)
            if (confere(r)) return r;
        if (r > LinhasLidas() && (fim_ || esparsa_)) return 0;
        if (servidor) {
            const int p = pergunta(r - 1, 1);
            if (p == 0) return 0;
            // Going forward the server is asked once at most. If its row does not confirm here,
            // the rows are read and tested instead.
            servidor = false;
            if (p >= r) {
                alcanca(p);
                // Read up to it: the rows before it are tested here on the way.
                if (!esparsa_) continue;
                if (p <= LinhasLidas() && confere(p)) return p;
            }
        }
        // Sparse rows have no open cursor to go on with, so they are completed together; otherwise
        // one batch is added and the loop tests it.
        if (esparsa_)
            leTudo();
        else
            leLinhas(Lote);
    }
}

// Moves the current row to the match. A bad column, an invalid condition or no match gives false
// and leaves the current row where it was. Any direction that is not negative searches forward
// from the row after linhaInicio.
bool ModeloGrelha::Find(int colIndex, int condicao, const QString& valor, const QString& limite, int linhaInicio, int direccao) {
    if (colIndex < 1 || colIndex > layout_.Columns.Count()) return false;
    int casas = 4;
    if (cn_ && campoDaColuna_[static_cast<size_t>(colIndex - 1)] >= 0)
        casas = campos_[static_cast<size_t>(campoDaColuna_[static_cast<size_t>(colIndex - 1)])].Casas();
    // A value-list column is searched by what it shows: a caption stands for its item's value.
    const ColunaGrelha& coluna = layout_.Columns.Item(colIndex);
    // Captions are compared without regard to case and the first match wins; a text that is no
    // caption is searched as it was typed.
    const auto valorDe = [&coluna](const QString& texto) {
        if (coluna.HasValueList)
            for (const ItemValor& item : coluna.ValueList)
                if (item.Caption.compare(texto, Qt::CaseInsensitive) == 0) return item.Value.toString();
        return texto;
    };
    const CondicaoProcura cond(condicao, valorDe(valor), valorDe(limite), TipoColuna(colIndex), casas);
    if (!cond.Valida()) return false;
    const int r = linhaDeProcura(cond, colIndex - 1, linhaInicio, direccao < 0 ? -1 : 1);
    if (r < 1) return false;
    mudaRow(r);
    return true;
}

// ---------------------------------------------------------------- the model's interface

int ModeloGrelha::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LinhasLidas(); }

int ModeloGrelha::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_.Columns.Count(); }

QVariant ModeloGrelha::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= LinhasLidas() || index.column() >= layout_.Columns.Count()) return {};
    const ColunaGrelha& col = layout_.Columns.Item(index.column() + 1);
    // Called only by the roles that need the value, because in a sparse grid it may read a window;
    // alignment and colours are answered without it.
    const auto valor = [&] { return valorGuardado(guardadaConst(index.row() + 1), index.column()); };
    switch (role) {
    case Qt::DisplayRole:
        if (col.ColumnType == 3) return {};
        return col.TextoValor(valor());
    case Qt::EditRole: return valor();
    case Qt::DecorationRole:
        if (col.HasValueList) {
            const QImage i = layout_.ImagemValor(col, valor());
            if (!i.isNull()) return i;
        }
        return {};
    case Qt::CheckStateRole:
        if (col.ColumnType == 3) return marcado(valor()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(alinhamento(col.TextAlignment));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!FormatoLinhaHook) return {};
        FormatoLinha f;
        FormatoLinhaHook(index.row() + 1, f);
        const bool primeira = layout_.Columns.Count() > 0 && col.ColPosition() == 1;
        // The first cell is the one at display position 1, not column 1. Its own style, when
        // named, goes before the row's colour; elsewhere the row's colour goes before the row's
        // style. A style name not in FormatStyles falls back to the row's colour, while a known
        // style without a valid colour gives none.
        const QString estilo = primeira && !f.EstiloPrimeiraCelula.isEmpty() ? f.EstiloPrimeiraCelula : f.EstiloLinha;
        const QColor propria = role == Qt::BackgroundRole ? f.BackColor : f.ForeColor;
        if (!(primeira && !f.EstiloPrimeiraCelula.isEmpty()) && propria.isValid()) return propria;
        const auto e = FormatStyles.constFind(estilo);
        if (estilo.isEmpty() || e == FormatStyles.constEnd()) return propria.isValid() ? QVariant(propria) : QVariant();
        const QColor cor = role == Qt::BackgroundRole ? e->BackColor : e->ForeColor;
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    default: return {};
    }
}

bool ModeloGrelha::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || cn_ || !tabela_ || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    // The grid may be sorted, so the row shown is translated to its row in the table before
    // reading or writing.
    const int guardada = ordem_[static_cast<size_t>(index.row())];
    QVariant novo = value;
    if (role == Qt::CheckStateRole) {
        const QVariant antes = tabela_->Value(guardada + 1, index.column() + 1);
        const bool sim = value.toInt() == Qt::Checked;
        // The new value keeps the kind of the old one: a Bool stays a Bool, anything else, null
        // included, becomes 1 or 0.
        novo = antes.metaType().id() == QMetaType::Bool ? QVariant(sim) : QVariant(sim ? 1 : 0);
    } else if (role != Qt::EditRole) {
        return false;
    }
    // Nothing is announced when the table refuses the value. After an accepted one the rows are
    // not sorted here, so the row keeps its place even if a key column changed.
    if (!tabela_->setValue(guardada + 1, index.column() + 1, novo)) return false;
    // The whole row: its styles may follow the value.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

// Only an unbound grid with AllowEdit can be changed, and only in columns whose EditType is not 0.
// A column of type 3 gets a check box instead of an editor, matching the roles data answers for
// it.
Qt::ItemFlags ModeloGrelha::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (cn_ || !AllowEdit || index.column() >= layout_.Columns.Count()) return f;
    const ColunaGrelha& col = layout_.Columns.Item(index.column() + 1);
    if (col.EditType == 0) return f;
    if (col.ColumnType == 3) return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant ModeloGrelha::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= layout_.Columns.Count()) return {};
    const ColunaGrelha& col = layout_.Columns.Item(section + 1);
    switch (role) {
    case Qt::DisplayRole: return col.Caption;
    case Qt::ToolTipRole: return col.HeaderToolTip.isEmpty() ? QVariant() : QVariant(col.HeaderToolTip);
    case Qt::TextAlignmentRole: return QVariant::fromValue(alinhamento(col.HeaderAlignment));
    default: return {};
    }
}

}  // namespace views
