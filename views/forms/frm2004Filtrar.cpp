// The filter dialog of a list grid.
#include "views/forms/frm2004Filtrar.h"

#include "platform/Failure.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "views/LayoutGrelha.h"
#include "views/ModeloGrelha.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace views {

namespace {

// Twips of the rows (frame width, left edges of the fields, the label "a").
constexpr int LarguraQuadro = 8865;
// Narrower than LarguraQuadro by 1140 twips, the same 1140 that desloca takes from the fields'
// left edges. These figures must change together, or the first row of the older dialog falls out
// of line with the other three.
constexpr int LarguraQuadroAntigo = 7725;
constexpr int LarguraRotulo = 150;
constexpr int AlturaQuadro = 660;

// Loading uses one error number throughout, so only the text tells the causes apart. Load catches
// what is raised here; CarregaFiltros called from elsewhere lets it through to its caller.
[[noreturn]] void falhaCarga(const QString& porque) { throw platform::Failure(platform::ErrSubscriptOutOfRange, porque); }

}  // namespace

frm2004Filtrar::frm2004Filtrar(QWidget* parent) : frm2004Filtrar(false, parent) {}

// antigo_ is set in the initialiser list because constroi reads it for the names, the texts and
// the shape of the first row. The grid plays no part yet: the caller sets it after construction.
frm2004Filtrar::frm2004Filtrar(bool antigo, QWidget* parent) : QDialog(parent), antigo_(antigo) { constroi(); }

void frm2004Filtrar::constroi() {
    setObjectName(antigo_ ? QStringLiteral("frmFiltrar") : QStringLiteral("frm2004Filtrar"));
    setWindowTitle(antigo_ ? QStringLiteral("Filtrar") : QStringLiteral("Definição do filtro"));
    // CustomizeWindowHint turns off the default title bar hints, so that only the title and the
    // close button named here remain.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    const double dpi = logicalDpiX();
    // Places are written in twips, 1440 to the inch, and converted at the dialog's own resolution.
    // At 96 dpi 15 twips make a pixel, so a frame of 8865 is 591 pixels wide.
    const auto px = [dpi](int twips) { return PixelsDeTwips(twips, dpi); };

    lblTitulo = new QLabel(antigo_ ? QStringLiteral("Filtrar") : QStringLiteral("Definir filtro a aplicar na grelha"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e79; color: white; font-weight: bold; padding: 6px; }"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitulo);

    for (int i = 0; i < 4; ++i) {
        Linha& r = linhas[static_cast<size_t>(i)];
        // Row 1 of the older dialog is narrower, its fields further left.
        const bool estreita = antigo_ && i == 0;
        const int w = estreita ? LarguraQuadroAntigo : LarguraQuadro;
        // The narrow frame is aligned right, so its left edge starts 1140 twips further right
        // (8865 - 7725). Moving its fields 1140 left brings them back in line with the other rows:
        // the column combo stands at 1260 - 1140 = 120 inside this frame.
        const int desloca = estreita ? -1140 : 0;
        r.FrmFiltro = new QGroupBox(this);
        r.FrmFiltro->setObjectName(QStringLiteral("FrmFiltro%1").arg(i));
        r.FrmFiltro->setFixedSize(px(w), px(AlturaQuadro));
        if (i == 0) {
            if (!antigo_) {
                r.lblComecar = new QLabel(QStringLiteral(" Começar por"), r.FrmFiltro);
                r.lblComecar->setObjectName(QStringLiteral("lblComecar"));
                r.lblComecar->setGeometry(px(60), px(200), px(1150), px(300));
            }
        } else {
            r.Check1 = new QCheckBox(QStringLiteral("Activo"), r.FrmFiltro);
            r.Check1->setObjectName(QStringLiteral("Check1_%1").arg(i));
            r.Check1->setGeometry(px(60), px(40), px(1150), px(280));
            r.OptionE = new QRadioButton(QStringLiteral("E"), r.FrmFiltro);
            // The option numbers run on through the rows: i = 1 gives 0 and 1, i = 2 gives 2 and
            // 3, i = 3 gives 4 and 5.
            r.OptionE->setObjectName(QStringLiteral("Option1_%1").arg(2 * (i + 1) - 4));
            r.OptionE->setGeometry(px(60), px(340), px(520), px(280));
            r.OptionOu = new QRadioButton(QStringLiteral("Ou"), r.FrmFiltro);
            r.OptionOu->setObjectName(QStringLiteral("Option1_%1").arg(2 * (i + 1) - 3));
            r.OptionOu->setGeometry(px(600), px(340), px(600), px(280));
            auto* grupo = new QButtonGroup(r.FrmFiltro);
            grupo->addButton(r.OptionE);
            grupo->addButton(r.OptionOu);
            r.OptionE->setChecked(true);
            // toggled is emitted only when the state changes. Unchecking a box that is already
            // unchecked does nothing, which is why Load also calls activaLinha itself.
            connect(r.Check1, &QCheckBox::toggled, this, [this, i](bool v) { activaLinha(i, v); });
        }
        r.cbfield = new QComboBox(r.FrmFiltro);
        r.cbfield->setObjectName(QStringLiteral("cbfield%1").arg(i));
        r.cbfield->setGeometry(px(1260 + desloca), px(180), px(1700), px(315));
        r.Operador = new QComboBox(r.FrmFiltro);
        r.Operador->setObjectName(QStringLiteral("Operador%1").arg(i));
        r.Operador->setGeometry(px(3015 + desloca), px(180), px(2000), px(315));
        // The value and limit widgets get no geometry here: theirs depends on the operator and the
        // list mode, so DispoeLinha places them.
        r.txtValor = new QLineEdit(r.FrmFiltro);
        r.txtValor->setObjectName(QStringLiteral("txtValor%1").arg(i));
        r.ListaValor = new QComboBox(r.FrmFiltro);
        r.ListaValor->setObjectName(QStringLiteral("ListaValor%1").arg(i));
        r.ListaValor->hide();
        r.lblLimite = new QLabel(QStringLiteral("a"), r.FrmFiltro);
        r.lblLimite->setObjectName(QStringLiteral("lblLimite%1").arg(i));
        r.txtLimite = new QLineEdit(r.FrmFiltro);
        r.txtLimite->setObjectName(QStringLiteral("txtLimite%1").arg(i));
        r.ListaLimite = new QComboBox(r.FrmFiltro);
        r.ListaLimite->setObjectName(QStringLiteral("ListaLimite%1").arg(i));
        r.ListaLimite->hide();
        r.cbfield->installEventFilter(this);
        r.ListaValor->installEventFilter(this);
        r.ListaLimite->installEventFilter(this);
        // A new operator may bring in or drop the limit. Selecting the same operator again emits
        // nothing, so code that changes anything else about the layout has to call DispoeLinha
        // directly.
        connect(r.Operador, &QComboBox::currentIndexChanged, this, [this, i] { DispoeLinha(i); });
        // The chosen entry's value goes into the box, which always holds what is written.
        connect(r.ListaValor, &QComboBox::currentIndexChanged, this, [&r](int n) {
            // Emptying the list reports index -1, which must not touch the value. The captured r
            // is an element of the member array linhas, so the reference holds as long as the
            // dialog does.
            if (n >= 0) r.txtValor->setText(r.ListaValor->itemData(n).toString().trimmed());
        });
        connect(r.ListaLimite, &QComboBox::currentIndexChanged, this, [&r](int n) {
            if (n >= 0) r.txtLimite->setText(r.ListaLimite->itemData(n).toString().trimmed());
        });
        l->addWidget(r.FrmFiltro, 0, estreita ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The texts left of the fields (" Começar por", "Activo", "E", "Ou") are shown whole: where
    // the font makes one wider than its place, every row's fields stand further right by as
    // much, and the frames grow with them, so that the rows' fields stay in line.
    const int entre = px(60);
    // Two passes are needed because the shift is common to the four rows: the widest text has to
    // be known before a frame can be moved. This pass widens the texts, pushes "Ou" clear of "E"
    // and keeps the largest shortfall in alarga_. Widgets a row does not have are null and
    // skipped.
    for (Linha& r : linhas) {
        for (QWidget* w : std::initializer_list<QWidget*>{r.lblComecar, r.Check1, r.OptionE, r.OptionOu})
            if (w) w->resize(qMax(w->width(), w->sizeHint().width()), w->height());
        if (r.OptionE && r.OptionOu && r.OptionOu->x() < r.OptionE->geometry().right() + entre)
            r.OptionOu->move(r.OptionE->geometry().right() + entre, r.OptionOu->y());
        for (QWidget* w : std::initializer_list<QWidget*>{r.lblComecar, r.Check1, r.OptionOu})
            if (w) alarga_ = qMax(alarga_, w->geometry().right() + entre - r.cbfield->x());
    }
    if (alarga_ > 0)
        for (Linha& r : linhas) {
            r.FrmFiltro->setFixedSize(r.FrmFiltro->width() + alarga_, r.FrmFiltro->height());
            // Only these two combos are moved here. DispoeLinha adds alarga_ whenever it places
            // the value and limit widgets, so a move made here would be overwritten.
            for (QWidget* w : std::initializer_list<QWidget*>{r.cbfield, r.Operador}) w->move(w->x() + alarga_, w->y());
        }

    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    const QString textos[] = {QStringLiteral("&Aplicar"), QStringLiteral("&Limpar"), QStringLiteral("Cancelar")};
    for (int i = 0; i < 3; ++i) {
        botao[i] = new QPushButton(textos[i], this);
        botao[i]->setObjectName(QStringLiteral("botao%1").arg(i));
        // An auto-default button would be pressed by Enter in a field, where Enter is meant to
        // move on to the next one.
        botao[i]->setAutoDefault(false);
        linhaBotoes->addWidget(botao[i]);
    }
    connect(botao[0], &QPushButton::clicked, this, &frm2004Filtrar::aplicar);
    connect(botao[1], &QPushButton::clicked, this, &frm2004Filtrar::limpar);
    connect(botao[2], &QPushButton::clicked, this, &QDialog::reject);
    // Cancelar, Esc and the window's close button end in reject, so this one connection covers
    // them. It also clears a true value left from an earlier showing.
    connect(this, &QDialog::rejected, this, [this] { Ok = false; });
    l->addLayout(linhaBotoes);

    new EnterComoTab(this);
    // Installed after it, so seen first: Enter on "Activo" or an option moves on as well.
    qApp->installEventFilter(this);
}

// Being installed on the application, this sees the events of other windows too, so the key
// handling is limited to check boxes and options inside this dialog. Returning true swallows the
// event; whatever is not handled has to go on with false.
bool frm2004Filtrar::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::KeyPress && w && isAncestorOf(w) && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The Tab goes to the dialog, whose default handling moves the focus to the next
            // widget. The Enter itself is then swallowed, so that it does not act a second time.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(this, &tab);
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 4; ++i) {
            Linha& r = linhas[static_cast<size_t>(i)];
            // The column is prepared when its combo loses the focus, not at each change of
            // selection, so stepping through the captions does not rebuild the value lists each
            // time.
            if (o == r.cbfield) PreparaColuna(i);
        }
    }
    return false;
}

bool frm2004Filtrar::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !antigo_) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

void frm2004Filtrar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loading waits for the first showing because grid and Obj are set after construction. The
    // flag is raised before Load, so showing the dialog again, even while Load has a message open,
    // does not refill the rows.
    if (!carregado_) {
        carregado_ = true;
        Load();
    }
}

// Gives a pointer into the collection, not a copy: AplicaLinhaFiltro writes the filter text
// through it. The match is exact, case included, and columns count from 1. Without a grid or a
// matching caption the result is null, which callers have to test.
ColunaGrelha* frm2004Filtrar::colunaDeLegenda(const QString& legenda) const {
    if (!grid) return nullptr;
    for (int n = 1; n <= grid->Count(); ++n)
        if (grid->Item(n).Caption == legenda) return &grid->Item(n);
    return nullptr;
}

void frm2004Filtrar::activaLinha(int i, bool activa) {
    Linha& r = linhas[static_cast<size_t>(i)];
    // Check1 is not among these: disabled with the rest, it could not switch the row on again. The
    // first row has no options, hence the null test.
    for (QWidget* w : std::initializer_list<QWidget*>{r.OptionE, r.OptionOu, r.cbfield, r.Operador, r.ListaValor, r.txtValor,
                                                       r.ListaLimite, r.txtLimite})
        if (w) w->setEnabled(activa);
}

// Shows one pair of value widgets, lists or text boxes, and hides the other, with the limit only
// for the two range operators. It has to run after a change of modoLista, which emits no signal of
// its own.
void frm2004Filtrar::DispoeLinha(int i) {
    Linha& r = linhas[static_cast<size_t>(i)];
    const bool estreita = antigo_ && i == 0;
    const int w = estreita ? LarguraQuadroAntigo : LarguraQuadro;
    const int desloca = estreita ? -1140 : 0;
    const int op = r.Operador->currentIndex();
    const bool limite = op == FiltroNoIntervalo || op == FiltroForaIntervalo;
    // Lists start at 5055 twips and text boxes at 5100; in the narrow first row that becomes 3915
    // and 3960.
    const int x = (r.modoLista ? 5055 : 5100) + desloca;
    const DisposicaoValores d = DispoeValores(r.modoLista, limite, w, x, LarguraRotulo);
    const double dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return PixelsDeTwips(twips, dpi); };
    QWidget* valor = r.modoLista ? static_cast<QWidget*>(r.ListaValor) : r.txtValor;
    QWidget* lim = r.modoLista ? static_cast<QWidget*>(r.ListaLimite) : r.txtLimite;
    (r.modoLista ? static_cast<QWidget*>(r.txtValor) : r.ListaValor)->hide();
    (r.modoLista ? static_cast<QWidget*>(r.txtLimite) : r.ListaLimite)->hide();
    // alarga_ is already in pixels, so it is added after the conversion, not inside px.
    valor->setGeometry(alarga_ + px(x), px(180), px(d.LarguraValor), px(315));
    valor->show();
    r.lblLimite->setVisible(d.ComLimite);
    lim->setVisible(d.ComLimite);
    if (d.ComLimite) {
        r.lblLimite->setGeometry(alarga_ + px(d.EsquerdaRotulo), px(220), px(LarguraRotulo), px(280));
        lim->setGeometry(alarga_ + px(d.EsquerdaLimite), px(180), px(d.LarguraLimite), px(315));
    }
}

// Starts from the text boxes, so an unknown caption or a column without a value list falls back to
// them. With a list, the first entry is selected and its value goes into the hidden boxes through
// the connections made in constroi; stored values therefore have to be set after this call.
void frm2004Filtrar::PreparaColuna(int i) {
    Linha& r = linhas[static_cast<size_t>(i)];
    const ColunaGrelha* c = colunaDeLegenda(r.cbfield->currentText());
    r.modoLista = false;
    if (c && c->HasValueList) {
        r.ListaValor->clear();
        r.ListaLimite->clear();
        for (const ItemValor& item : c->ValueList) {
            // Only whole numbers can be kept as a list entry's value.
            bool ok = false;
            // A value " 7 " is kept as "7", while "2.5", "A" or "3000000000" (beyond 32 bits) fail
            // the conversion and their entries are not offered.
            const qint32 v = item.Value.toString().trimmed().toInt(&ok);
            if (!ok) continue;
            r.ListaValor->addItem(item.Caption, QString::number(v));
            r.ListaLimite->addItem(item.Caption, QString::number(v));
        }
        // An empty list leaves the row with its text boxes.
        r.modoLista = r.ListaValor->count() > 0;
        if (r.modoLista) {
            r.ListaValor->setCurrentIndex(0);
            r.ListaLimite->setCurrentIndex(0);
        }
    }
    DispoeLinha(i);
}

// Defaults go in first and stored definitions last, because CarregaFiltros needs the filled column
// combos and overwrites the defaults. A failure on the way leaves the rows as filled up to then.
void frm2004Filtrar::Load() {
    try {
        if (!grid || !Obj) falhaCarga(QStringLiteral("A grelha não está definida."));
        (void)Obj->Col();
        QStringList oferecidas;
        for (int n = 1; n <= grid->Count(); ++n) {
            const ColunaGrelha& c = grid->Item(n);
            if (c.SQLQualifier.trimmed() != QLatin1String("-") && !c.Caption.trimmed().isEmpty() && c.Width > 0) oferecidas << c.Caption;
        }
        for (int i = 0; i < 4; ++i) {
            Linha& r = linhas[static_cast<size_t>(i)];
            r.cbfield->clear();
            r.cbfield->addItems(oferecidas);
            r.cbfield->setCurrentIndex(oferecidas.isEmpty() ? -1 : 0);
            r.Operador->clear();
            r.Operador->addItems(OperadoresFiltro());
            r.Operador->setCurrentIndex(FiltroNoIntervalo);
            r.txtValor->clear();
            r.txtLimite->clear();
            r.modoLista = false;
            // Called directly, since setCurrentIndex emits nothing when the operator was already
            // selected, and modoLista is set after it.
            DispoeLinha(i);
        }
        for (int i = 1; i < 4; ++i) {
            linhas[static_cast<size_t>(i)].Check1->setChecked(false);
            activaLinha(i, false);
        }
        // Tested only after the rows are filled and laid out, so the dialog has its proper shape
        // even when this failure is raised.
        if (oferecidas.isEmpty()) falhaCarga(QStringLiteral("Nenhuma coluna a filtrar."));
        CarregaFiltros();
    } catch (const std::exception& e) {
        // The older dialog opens with what it filled, without a message.
        if (antigo_) return;
        shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
        if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
        KV2004RotinasBase::MostraErro(QStringLiteral("LISTA DE CAMPOS NÃO DEFINIDA"), 0, erro);
    }
}

// Each definition names its own row, so rows are filled in column order; if two columns name the
// same row, the later one stays. A text that is no definition is passed over, but a number, row or
// operator out of range raises a failure and ends the loop.
void frm2004Filtrar::CarregaFiltros() {
    for (int n = 1; n <= grid->Count(); ++n) {
        const ColunaGrelha& c = grid->Item(n);
        if (c.Caption.trimmed().isEmpty() || c.Width <= 0) continue;
        DefinicaoFiltro d;
        const LeituraFiltro lida = LeDefinicaoFiltro(c.FilterText, d);
        if (lida == LeituraFiltro::ForaDeAlcance) falhaCarga(QStringLiteral("Número fora do alcance no filtro da coluna %1").arg(c.Caption));
        if (lida != LeituraFiltro::Lida) continue;
        if (d.Linha < 1 || d.Linha > 4) falhaCarga(QStringLiteral("Linha de filtro %1 fora de 1 a 4").arg(d.Linha));
        if (d.Operador < 0 || d.Operador > 9) falhaCarga(QStringLiteral("Operador de filtro %1 fora de 0 a 9").arg(d.Operador));
        // Stored rows count from 1 and linhas from 0: a definition for row 3 goes into linhas[2].
        const int i = d.Linha - 1;
        Linha& r = linhas[static_cast<size_t>(i)];
        if (i > 0) activaLinha(i, true);
        // Load gives the four combos the same captions, so an index found in the first row's combo
        // serves for any row.
        r.cbfield->setCurrentIndex(std::max(0, linhas[0].cbfield->findText(c.Caption, Qt::MatchExactly | Qt::MatchCaseSensitive)));
        r.Operador->setCurrentIndex(d.Operador);
        // Comes after the column is selected, whose caption it reads, and before the values, which
        // it would overwrite.
        PreparaColuna(i);
        if (r.modoLista) {
            const auto escolhe = [&](QComboBox* lista, QLineEdit* caixa, const QString& guardado) {
                const QString t = guardado.trimmed();
                // An empty value (a row written with nothing chosen) takes the first entry.
                int escolhida = 0;
                if (!t.isEmpty()) {
                    bool ok = false;
                    // Compared as numbers, so a stored "3.0" finds the entry "3". A number that is
                    // not in the list leaves the first entry chosen.
                    const double v = t.toDouble(&ok);
                    if (!ok) falhaCarga(QStringLiteral("Valor não numérico numa coluna com lista: %1").arg(t));
                    for (int k = 0; k < lista->count(); ++k)
                        if (lista->itemData(k).toDouble() == v) {
                            escolhida = k;
                            break;
                        }
                }
                lista->setCurrentIndex(escolhida);
                // Written directly, because selecting the entry that is already current emits no
                // signal.
                caixa->setText(lista->itemData(escolhida).toString().trimmed());
            };
            escolhe(r.ListaValor, r.txtValor, d.Valor);
            escolhe(r.ListaLimite, r.txtLimite, d.Limite);
        } else {
            r.txtValor->setText(d.Valor);
            r.txtLimite->setText(d.Limite);
        }
        if (i > 0) {
            r.Check1->setChecked(true);
            (d.Juncao == 1 ? r.OptionOu : r.OptionE)->setChecked(true);
        }
    }
}

// The braces fill DefinicaoFiltro by position, so a change in the order of its fields has to be
// followed here and in ValoresAceites.
QString frm2004Filtrar::TextoFiltroColuna(int linha, int operador, const QString& valor, const QString& limite, int juncao) {
    if (linha < 1 || linha > 4) return QString();
    return TextoDefinicaoFiltro({static_cast<short>(linha), static_cast<short>(operador), valor.trimmed(), limite, static_cast<short>(juncao)});
}

// Folds a text that is no definition and a number out of range into false. CarregaFiltros needs
// the difference, so it calls LeDefinicaoFiltro itself.
bool frm2004Filtrar::LeFiltroColuna(const QString& texto, DefinicaoFiltro& def) { return LeDefinicaoFiltro(texto, def) == LeituraFiltro::Lida; }

// Does not clear anything: aplicar runs esvazia beforehand. A column keeps a single text, so when
// two rows choose the same column the later row's definition stays.
void frm2004Filtrar::AplicaLinhaFiltro(int i) {
    Linha& r = linhas[static_cast<size_t>(i)];
    if (i > 0 && !r.Check1->isChecked()) return;
    // No column chosen (an empty list): the row is left out.
    ColunaGrelha* c = r.cbfield->currentIndex() < 0 ? nullptr : colunaDeLegenda(r.cbfield->currentText());
    if (!c) return;
    const int juncao = i == 0 ? -1 : (r.OptionE->isChecked() ? 0 : 1);
    // The text boxes serve in both modes, because a list choice is copied into them. The third row
    // (i = 2) with "Ou" is written as row 3 with junction 1; the first row gets -1, having no row
    // before it to join.
    c->FilterText = TextoFiltroColuna(i + 1, r.Operador->currentIndex(), r.txtValor->text(), r.txtLimite->text(), juncao);
}

void frm2004Filtrar::esvazia() {
    if (grid)
        for (int n = 1; n <= grid->Count(); ++n) grid->Item(n).FilterText.clear();
}

// Passes over the same rows as AplicaLinhaFiltro: switched off, or without a column. The tests
// have to stay alike, or a row could be written without its values being checked. Without Obj
// there is no column type to check against, and the rows pass.
bool frm2004Filtrar::ValoresAceites() {
    for (int i = 0; i < 4; ++i) {
        Linha& r = linhas[static_cast<size_t>(i)];
        if (i > 0 && !r.Check1->isChecked()) continue;
        const ColunaGrelha* c = r.cbfield->currentIndex() < 0 ? nullptr : colunaDeLegenda(r.cbfield->currentText());
        if (!c || !Obj) continue;
        const DefinicaoFiltro d{static_cast<short>(i + 1), static_cast<short>(r.Operador->currentIndex()), r.txtValor->text(),
                                r.txtLimite->text(), -1};
        const QString erro = ErroDefinicaoFiltro(d, Obj->TipoColuna(c->Index()));
        if (erro.isEmpty()) continue;
        // The row stays as typed, for the user to mend.
        KV2004RotinasBase::MostraInfo(erro, windowTitle(), 4, 0, this);
        r.txtValor->setFocus();
        return false;
    }
    return true;
}

void frm2004Filtrar::aplicar() {
    // Checked before esvazia, so a refused value leaves the stored filters as they were and the
    // dialog open. Emptying then removes the definitions of columns no longer chosen in a row, and
    // Obj is told once the new texts are in place.
    if (!ValoresAceites()) return;
    esvazia();
    for (int i = 0; i < 4; ++i) AplicaLinhaFiltro(i);
    if (Obj) Obj->LayoutAlterado();
    Ok = true;
    accept();
}

// The rows are not read, so a value that Aplicar would refuse does not stop the clearing. Ok
// becomes true here as well: the caller sees a change to take up, not a cancellation.
void frm2004Filtrar::limpar() {
    esvazia();
    if (Obj) Obj->LayoutAlterado();
    Ok = true;
    accept();
}

}  // namespace views
