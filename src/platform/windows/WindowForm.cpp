#include "platform/windows/WindowForm.h"

#include "platform/chart/Metafile.h"
#include "platform/process/NativePath.h"
#include "platform/windows/Ecran.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/RangeeBoutons.h"
#include "platform/windows/SaisieChamp.h"
#include "platform/windows/WindowNames.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

namespace {

// The place of a picture until it shows one larger.
const QSize kTailleImage(320, 240);
// The text of a table row drawn red: a dark red, readable on white.
const QColor kRouge(192, 0, 0);

QString qs(const std::string& texte)
{
    return QString::fromStdString(texte);
}

std::string ss(const QString& texte)
{
    return texte.toStdString();
}

std::vector<std::string> cellules(const std::string& ligne)
{
    std::vector<std::string> out;
    size_t debut = 0;
    for (;;) {
        const size_t fin = ligne.find('\t', debut);
        out.push_back(ligne.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
        if (fin == std::string::npos)
            return out;
        debut = fin + 1;
    }
}

bool chiffres(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Dates are kept as YYYYMMDD and shown as DD/MM/YYYY; any other value is
// shown as it stands.
QString dateMontree(const std::string& valeur)
{
    if (valeur.size() == 8 && chiffres(valeur))
        return qs(valeur.substr(6, 2) + "/" + valeur.substr(4, 2) + "/" + valeur.substr(0, 4));
    return qs(valeur);
}

// An amount or a rate ("3 250,00", " 6,50", "-12"), aligned right in tables;
// codes made of digits only ("000012") stay on the left.
bool montant(const std::string& cellule)
{
    const size_t debut = cellule.find_first_not_of(' ');
    if (debut == std::string::npos || cellule.find_first_not_of("0123456789 .,-") != std::string::npos)
        return false;
    return cellule.find_first_of(".,") != std::string::npos || cellule.find(' ', debut) != std::string::npos
        || cellule[debut] == '-';
}

// A metafile (a chart) is shown in its own proportions, at its own size when
// `place` holds it, else reduced to fit, but never so far that its smallest
// text gets smaller than `texte` (pixels): the form scrolls then. Other
// pictures are fitted into `taille`.
QPixmap image(const std::string& valeur, const QSize& taille, const QSize& place, int texte)
{
    const std::filesystem::path chemin = nativePath(valeur);
    std::string extension = chemin.extension().string();
    if (memeNom(extension, ".wmf")) {
        const MetafileWindows wmf = MetafileWindows::charge(chemin);
        if (wmf.vide())
            return {};
        double echelle = std::min({1.0, static_cast<double>(place.width()) / wmf.largeur(),
                                   static_cast<double>(place.height()) / wmf.hauteur()});
        if (const int police = wmf.plusPetitePolice(); police > 0)
            echelle = std::max(echelle, std::min(1.0, static_cast<double>(texte) / police));
        const QSize montree(std::max(1, static_cast<int>(std::lround(wmf.largeur() * echelle))),
                            std::max(1, static_cast<int>(std::lround(wmf.hauteur() * echelle))));
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        QPixmap pixmap(montree * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        wmf.dessine(painter, QRectF(QPointF(0, 0), QSizeF(montree)));
        return pixmap;
    }
    QPixmap pixmap(qs(chemin.string()));
    return pixmap.isNull() ? pixmap : pixmap.scaled(taille, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QAbstractItemView::SelectionMode modeChoix(const WindowField& f)
{
    return f.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
}

QAbstractItemView::EditTriggers declencheursEdition(const WindowField& f)
{
    return f.editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
            | QAbstractItemView::AnyKeyPressed
                      : QAbstractItemView::NoEditTriggers;
}

// The line `ligne` (from 1; none below) of a view that takes no choice, shown
// chosen.
void montreChoix(QAbstractItemView& vue, int ligne)
{
    if (ligne < 1 || ligne > vue.model()->rowCount()) {
        vue.clearSelection();
        return;
    }
    vue.selectionModel()->select(vue.model()->index(ligne - 1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The columns of a table as wide as their texts and headings, the first one
// taking the room left. The table asks for the width of all of them, at most
// `largeurMax`, so that its form widens to show them; where even that is too
// narrow, the first column keeps its texts' width as well and the table
// scrolls sideways: no heading or text is cut (a stretched first column was
// squeezed to nothing by wide ones beside it).
// `largeurMax`: the width a form may take (nine tenths of the screen's) less
// its margins and its scroll bar.
void ajusteColonnes(QTableWidget& table, int largeurMax)
{
    QHeaderView& entete = *table.horizontalHeader();
    entete.setSectionResizeMode(0, QHeaderView::Interactive);
    table.resizeColumnsToContents();
    int voulue = 2 * table.frameWidth() + table.verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < table.columnCount(); ++i)
        if (!table.isColumnHidden(i))
            voulue += table.columnWidth(i);
    table.setMinimumWidth(std::min(voulue, largeurMax));
    if (voulue <= largeurMax)
        entete.setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

WindowForm::WindowForm(WindowModel& model, const OpenWindow& window)
    : model_(model)
    , code_(window.code)
    , description_(window.description)
{
    setObjectName(qs(code_));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    if (description_ && !description_->menu.empty()) {
        auto* barre = new QMenuBar(this);
        std::map<std::string, QMenu*> menus;
        for (const WindowAction& a : description_->menu) {
            QMenu*& menu = menus[a.group];
            if (!menu)
                menu = barre->addMenu(qs(a.group.empty() ? std::string("Menu") : a.group));
            QAction* action = menu->addAction(qs(a.label));
            action->setObjectName(qs(a.name.empty() ? a.code : a.name));
            if (!a.key.empty())
                action->setShortcut(QKeySequence(qs(a.key)));
            const std::string code = a.code;
            connect(action, &QAction::triggered, this, [this, code] { finish(code, {}); });
            menuActions_.push_back({a, action});
        }
        for (auto& [nom, menu] : menus)
            menuGroups_.push_back(menu);
        racine->setMenuBar(barre);
    }

    auto* corps = new QWidget;
    auto* disposition = new QVBoxLayout(corps);
    disposition->setContentsMargins(12, 12, 12, 8);
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    disposition->addLayout(form_);
    if (description_) {
        buildFields(*disposition);
    } else {
        auto* note = new QLabel(QString::fromUtf8("Fenêtre %1").arg(qs(code_)));
        note->setEnabled(false);
        form_->addRow(note);
    }
    // Tables and text areas take the room left, else the fields stay on top.
    const bool extensible = description_ && std::any_of(description_->fields.begin(), description_->fields.end(), [](const WindowField& f) { return f.kind == "table" || f.kind == "memo" || f.kind == "html"; });
    if (!extensible)
        disposition->addStretch(1);

    auto* defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidget(corps);
    racine->addWidget(defile, 1);

    buildButtons(*racine);
    status_ = new QStatusBar;
    status_->setSizeGripEnabled(false);
    racine->addWidget(status_);

    body_ = corps;
    scroll_ = defile;
    body_->installEventFilter(this);
    fitContent();
}

void WindowForm::fitContent()
{
    if (description_ && !description_->menu.empty()) {
        resize(900, 560);
        return;
    }
    // Layouts of a window not shown yet keep the sizes its controls had
    // when it was built.
    for (QLayout* disposition : findChildren<QLayout*>())
        disposition->invalidate();
    // The whole form when the screen has room for it, else scrolled.
    QSize voulu = contentSize();
    // Wide enough for the title bar to show the whole title beside its
    // buttons (in a bold face, as window managers draw titles).
    QFont gras = font();
    gras.setBold(true);
    voulu.setWidth(std::max(voulu.width(), QFontMetrics(gras).horizontalAdvance(windowTitle()) + 120));
    const ZoneEcran zone = zoneEcran();
    const QSize place = QSize(zone.largeur, zone.hauteur) * 9 / 10;
    // Scrolled down: the bar takes its width beside the fields, not from them.
    if (voulu.height() > place.height())
        voulu.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
    resize(voulu.expandedTo(QSize(420, 160)).boundedTo(place));
}

QSize WindowForm::contentSize() const
{
    // Wide enough for all its buttons, though some will be hidden.
    return {std::max(body_->sizeHint().width() + 24, sizeHint().width()),
            body_->sizeHint().height() + sizeHint().height() - scroll_->sizeHint().height() + 8};
}

void WindowForm::growToContent()
{
    if (!isVisible() || (description_ && !description_->menu.empty()))
        return;
    const ZoneEcran zone = zoneEcran(this);
    const int largeurMax = zone.largeur * 9 / 10;
    const int hauteurMax = zone.hauteur * 9 / 10;
    const int manque = body_->sizeHint().width() - scroll_->viewport()->width();
    const int manqueHauteur = body_->minimumSizeHint().height() - scroll_->viewport()->height();
    QSize voulue = size();
    if (manque > 0 && width() < largeurMax)
        voulue.setWidth(std::min(width() + manque, largeurMax));
    if (manqueHauteur > 0 && height() < hauteurMax)
        voulue.setHeight(std::min(height() + manqueHauteur, hauteurMax));
    if (voulue == size())
        return;
    resize(voulue);
    gardeDansZone(*this, zone);
}

void WindowForm::keepFrameInside(const ZoneEcran& zone)
{
    const PositionFenetre p = placeDansZone({x(), y()}, {width(), height()}, zone);
    if (p.gauche == x() && p.haut == y())
        return;
    // Shown, but not framed yet by the window manager: the corner asked for
    // is the frame's, or its title bar would lie above the screen.
    if (QWindow* fenetre = isVisible() ? windowHandle() : nullptr)
        fenetre->setFramePosition(QPoint(p.gauche, p.haut));
    else
        move(p.gauche, p.haut);
}

void WindowForm::sync(const OpenWindow& w)
{
    syncing_ = true;
    setWindowTitle(qs(w.title.empty() ? w.code : w.title));
    if (!description_)
        addPlainControls(w);
    // Pictures last: the room a chart may take is what the other controls,
    // with what they show now, leave of the screen.
    for (FormControl& c : controls_)
        if (c.kind != "picture")
            showControl(c, w);
    for (FormControl& c : controls_)
        if (c.kind == "picture")
            showControl(c, w);
    for (auto& [a, action] : menuActions_)
        action->setVisible(controlShown(w, a.name, a.when));
    for (QMenu* menu : menuGroups_) {
        const auto actions = menu->actions();
        menu->menuAction()->setVisible(std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }));
    }
    bool boutonsChanges = false;
    for (auto& [a, bouton] : buttons_) {
        const bool montre = controlShown(w, a.name, a.when);
        boutonsChanges = boutonsChanges || montre != bouton->isVisibleTo(this);
        bouton->setVisible(montre);
    }
    // Buttons that came to show may take a row from the fields.
    if (boutonsChanges && isVisible() && layout()) {
        layout()->activate();
        growToContent();
    }
    enableActions(w);
    if (w.focus != focusShown_) {
        focusShown_ = w.focus;
        if (FormControl* c = control(w.focus); c && c->editor)
            pendingFocus_ = c->editor;
    }
    syncing_ = false;
}

void WindowForm::enableActions(const OpenWindow& w)
{
    auto offert = [&](const WindowAction& a) {
        if (!a.name.empty() && !controlEnabled(w, a.name))
            return false;
        if (a.needs.empty())
            return true;
        const FormControl* c = control(a.needs);
        if (auto* liste = c ? qobject_cast<QListWidget*>(c->editor) : nullptr)
            return !liste->selectedItems().isEmpty();
        if (auto* table = c ? qobject_cast<QTableWidget*>(c->editor) : nullptr)
            return !table->selectionModel()->selectedRows().isEmpty();
        return true;
    };
    for (auto& [a, bouton] : buttons_)
        bouton->setEnabled(offert(a));
    for (auto& [a, action] : menuActions_)
        action->setEnabled(offert(a));
}

std::optional<std::string> WindowForm::wait(const std::function<void(QWidget&)>& hook)
{
    answer_.reset();
    answerControl_.clear();
    lastControl_.clear();
    exitAnswered_ = false;
    // The click that left a field answers now, once the program has done
    // what the field's exit asks. The current control is the one clicked,
    // none for a button.
    if (const std::optional<KeptAnswer> garde = std::exchange(next_, std::nullopt); garde && offered(garde->code)) {
        answer_ = garde->code;
        answerControl_ = garde->control;
        keptAnswered_ = true;
        return answer_;
    }
    keptAnswered_ = false;
    QEventLoop loop;
    loop_ = &loop;
    QWidget::show();
    raise();
    // Windows that belong over this one (the help beside it) stay above it.
    replaceCompagnons(*this);
    activateWindow();
    if (!std::exchange(waited_, true) && !pendingFocus_)
        pendingFocus_ = firstField();
    if (pendingFocus_) {
        pendingFocus_->setFocus(Qt::OtherFocusReason);
        pendingFocus_ = nullptr;
    }
    if (hook)
        QTimer::singleShot(0, this, [this, hook] { hook(*this); });
    loop.exec();
    loop_ = nullptr;
    if (exitAnswered_)
        keepPressedButton();
    return answer_;
}

namespace {

// The text typed in a line or text editor; nullopt for other controls.
std::optional<std::string> typed(const FormControl& c)
{
    if (auto* e = qobject_cast<QLineEdit*>(c.editor))
        return e->text().toStdString();
    if (auto* m = qobject_cast<QPlainTextEdit*>(c.editor))
        return m->toPlainText().toStdString();
    return std::nullopt;
}

} // namespace

FormControl* WindowForm::refused(std::string& message)
{
    for (FormControl& c : controls_) {
        if (!c.dirty || !c.editor)
            continue;
        if (const std::optional<std::string> texte = typed(c)) {
            const SaisieChamp saisie = verifieSaisie(c.field, *texte, ChiffresDate::JourMoisAnnee);
            if (!saisie.acceptee) {
                message = saisie.message;
                return &c;
            }
        }
    }
    return nullptr;
}

void WindowForm::collect()
{
    OpenWindow* w = model_.current();
    if (!w)
        return;
    // A cell still being typed counts as typed, however the window was left
    // (its close box or a key takes no focus from it, a button does).
    for (FormControl& c : controls_)
        if (auto* table = qobject_cast<QTableWidget*>(c.editor))
            if (QWidget* editeur = table->indexWidget(table->currentIndex()))
                QMetaObject::invokeMethod(table, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editeur));
    bool nombreModifie = false;
    for (FormControl& c : controls_) {
        if (!c.dirty || !c.editor)
            continue;
        c.dirty = false;
        if (const std::optional<std::string> texte = typed(c)) {
            const SaisieChamp saisie = verifieSaisie(c.field, *texte, ChiffresDate::JourMoisAnnee);
            if (saisie.acceptee)
                model_.setField(c.name, saisie.valeur);
            nombreModifie = nombreModifie || (saisie.acceptee && c.kind == "number");
        } else if (auto* b = qobject_cast<QCheckBox*>(c.editor)) {
            model_.setField(c.name, b->isChecked() ? "1" : "0");
        } else if (auto* combo = qobject_cast<QComboBox*>(c.editor)) {
            chooseLine(*w, c, combo->currentIndex() + 1);
        } else if (auto* liste = qobject_cast<QListWidget*>(c.editor)) {
            if (c.field.multi)
                chooseLines(*w, c, *liste->selectionModel());
            else
                chooseLine(*w, c, liste->currentRow() + 1);
        } else if (auto* table = qobject_cast<QTableWidget*>(c.editor)) {
            if (c.field.editable)
                collectRows(*w, c, *table);
            if (c.field.multi)
                chooseLines(*w, c, *table->selectionModel());
            else if (WindowList* l = w->list(c.name); l && table->currentRow() >= 0)
                l->select(table->currentRow() + 1, false);
        }
    }
    // The window's change marker: the user edited a number (a rate).
    if (nombreModifie && description_ && !description_->modified.empty())
        model_.setField(description_->modified, "O");
    if (!answerControl_.empty() || keptAnswered_)
        w->focus = answerControl_;
    focusShown_ = w->focus;
}

void WindowForm::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter is Return.
    const QKeySequence touche(event->key() == Qt::Key_Enter
                                  ? QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key_Return)
                                  : event->keyCombination());
    if (event->key() == Qt::Key_Escape) {
        finish("ESC", focusName());
        return;
    }
    if (touche == QKeySequence(Qt::Key_Return) && pressFocusedButton())
        return;
    if (description_) {
        for (const WindowKey& k : description_->keys) {
            if (QKeySequence(qs(k.key)) == touche) {
                finish(k.code, focusName());
                return;
            }
        }
        for (auto& [a, bouton] : buttons_) {
            if (!a.key.empty() && QKeySequence(qs(a.key)) == touche && bouton->isVisibleTo(this) && bouton->isEnabled()) {
                finish(a.code, focusName());
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool WindowForm::pressFocusedButton()
{
    // Enter on a button presses that button, not the one the key stands for.
    for (auto& [a, bouton] : buttons_) {
        if (bouton->hasFocus() && bouton->isEnabled()) {
            bouton->click();
            return true;
        }
    }
    return false;
}

void WindowForm::closeEvent(QCloseEvent* event)
{
    // The system closes its windows ("FERME"); the close box leaves the entry.
    if (!closing_) {
        event->ignore();
        finish("ESC", focusName());
        return;
    }
    QWidget::closeEvent(event);
}

bool WindowForm::eventFilter(QObject* objet, QEvent* event)
{
    // The fields' sizes have changed: their new width is known here.
    if (objet == body_ && event->type() == QEvent::LayoutRequest)
        growToContent();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Another window or a menu took the focus for a while: the field
        // was not left.
        const auto raison = static_cast<QFocusEvent*>(event)->reason();
        const bool passager = raison == Qt::ActiveWindowFocusReason || raison == Qt::PopupFocusReason;
        for (FormControl& c : controls_) {
            if (c.editor != objet)
                continue;
            if (event->type() == QEvent::FocusIn) {
                if (!passager)
                    c.edited = false;
                if (loop_)
                    lastControl_ = c.name;
            } else if (c.edited && !c.field.exit.empty() && !passager
                       && !leavesWithoutExit(QApplication::focusWidget())) {
                leave(c);
            }
        }
    }
    return QWidget::eventFilter(objet, event);
}

void WindowForm::closeForGood()
{
    closing_ = true;
    if (loop_)
        loop_->quit();
    close();
}

const OpenWindow* WindowForm::shownWindow() const
{
    const auto& fenetres = model_.windows();
    return index_ < fenetres.size() ? &fenetres[index_] : nullptr;
}

FormControl* WindowForm::control(const std::string& name)
{
    for (FormControl& c : controls_)
        if (memeNom(c.name, name))
            return &c;
    return nullptr;
}

QWidget* WindowForm::firstField() const
{
    // A main window (its menu) keeps its own: its fields are not where the
    // person starts.
    if (description_ && !description_->menu.empty())
        return nullptr;
    if (const QWidget* f = focusWidget(); f && f != scroll_ && isAncestorOf(f))
        return nullptr;
    for (const FormControl& c : controls_)
        if (c.editor && c.editor->isVisibleTo(this) && c.editor->isEnabled() && (c.editor->focusPolicy() & Qt::TabFocus))
            return c.editor;
    return nullptr;
}

std::string WindowForm::focusName() const
{
    const QWidget* f = QApplication::focusWidget();
    for (const FormControl& c : controls_)
        if (c.editor && f && (c.editor == f || c.editor->isAncestorOf(f)))
            return c.name;
    return {};
}

void WindowForm::finish(const std::string& code, const std::string& controle)
{
    if (syncing_)
        return;
    if (!loop_ || answer_) {
        keepForNextWait(code, controle);
        return;
    }
    answer_ = code;
    // The control that answered, else the one the user was in last.
    answerControl_ = controle.empty() ? lastControl_ : controle;
    loop_->quit();
}

void WindowForm::leave(FormControl& c)
{
    c.edited = false;
    if (!loop_ || answer_ || syncing_)
        return;
    answer_ = c.field.exit;
    answerControl_ = c.name;
    exitAnswered_ = true;
    loop_->quit();
}

void WindowForm::keepForNextWait(const std::string& code, const std::string& controle)
{
    // Only what ends the same gesture as the field's exit is kept, once.
    if (exitAnswered_ && !next_)
        next_ = KeptAnswer{code, controle};
}

void WindowForm::keepPressedButton()
{
    // The button was pressed as the field was left and is not released yet:
    // its click is taken now (the form may be disabled before the release).
    for (auto& [a, bouton] : buttons_) {
        if (bouton->isDown()) {
            bouton->setDown(false);
            keepForNextWait(a.code, {});
        }
    }
}

bool WindowForm::offered(const std::string& code) const
{
    bool decrit = false;
    for (const auto& [a, bouton] : buttons_) {
        if (a.code != code)
            continue;
        decrit = true;
        if (bouton->isVisibleTo(this) && bouton->isEnabled())
            return true;
    }
    for (const auto& [a, action] : menuActions_) {
        if (a.code != code)
            continue;
        decrit = true;
        if (action->isVisible() && action->isEnabled())
            return true;
    }
    return !decrit;
}

bool WindowForm::leavesWithoutExit(const QWidget* vers) const
{
    return vers && std::any_of(buttons_.begin(), buttons_.end(), [&](const auto& b) {
               return b.second == vers && b.first.code == "ESC";
           });
}

void WindowForm::changed(FormControl& c)
{
    if (const OpenWindow* w = shownWindow())
        enableActions(*w);
    if (syncing_ || c.locked)
        return;
    c.dirty = true;
    c.edited = true;
    lastControl_ = c.name;
    if (!c.field.change.empty())
        finish(c.field.change, c.name);
}

void WindowForm::chooseLine(OpenWindow& w, FormControl& c, int ligne)
{
    if (c.fixedItems) {
        if (ligne >= 1 && ligne <= static_cast<int>(c.field.items.size())) {
            const WindowItem& item = c.field.items[static_cast<size_t>(ligne - 1)];
            model_.setField(c.name, item.code.empty() ? std::to_string(ligne) : item.code);
        }
        return;
    }
    if (WindowList* l = w.list(c.name); l && ligne >= 1)
        l->select(ligne, false);
}

void WindowForm::chooseLines(OpenWindow& w, FormControl& c, const QItemSelectionModel& choix)
{
    WindowList& l = w.lists[c.name];
    l.selection.clear();
    std::vector<int> lignes;
    for (const QModelIndex& i : choix.selectedRows())
        lignes.push_back(i.row() + 1);
    std::sort(lignes.begin(), lignes.end());
    for (int ligne : lignes)
        l.select(ligne, true);
}

void WindowForm::collectRows(OpenWindow& w, FormControl& c, const QTableWidget& table)
{
    WindowList& l = w.lists[c.name];
    l.table = true;
    l.lines.clear();
    l.selection.clear();
    for (int r = 0; r < table.rowCount(); ++r) {
        std::string ligne;
        for (int k = 0; k < table.columnCount(); ++k) {
            const QTableWidgetItem* item = table.item(r, k);
            ligne += (k ? "\t" : "") + (item ? ss(item->text()) : std::string());
        }
        l.lines.push_back(ligne);
    }
    c.lines = l.lines;
}

QWidget* WindowForm::makeEditor(FormControl& c)
{
    const std::string& k = c.kind;
    QWidget* editeur = nullptr;
    if (k == "switch") {
        auto* b = new QCheckBox(qs(c.field.label));
        connect(b, &QCheckBox::clicked, this, [this, &c] { changed(c); });
        editeur = b;
    } else if (k == "combo") {
        auto* combo = new QComboBox;
        // Its width follows its choices, which come after it is made: the
        // window is sized for them (fitContent).
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(combo, &QComboBox::activated, this, [this, &c] { changed(c); });
        editeur = combo;
    } else if (k == "list") {
        auto* liste = new QListWidget;
        liste->setSelectionMode(modeChoix(c.field));
        liste->setMinimumHeight(90);
        liste->setMaximumHeight(150);
        connect(liste, &QListWidget::itemSelectionChanged, this, [this, &c] { changed(c); });
        if (!c.field.activate.empty())
            connect(liste, &QListWidget::itemDoubleClicked, this, [this, &c] {
                if (!c.locked)
                    finish(c.field.activate, c.name);
            });
        editeur = liste;
    } else if (k == "table") {
        auto* table = new QTableWidget;
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(modeChoix(c.field));
        table->setEditTriggers(declencheursEdition(c.field));
        // Tab goes from cell to cell where the user types, else to the next control.
        table->setTabKeyNavigation(c.field.editable);
        if (c.field.editable && c.field.fixedRows) {
            connect(table, &QTableWidget::itemChanged, this, [this, &c] { changed(c); });
        } else if (c.field.editable) {
            // Rows are added and removed from the table's context menu.
            table->setContextMenuPolicy(Qt::ActionsContextMenu);
            auto* ajoute = new QAction(QString::fromUtf8("Ajouter une ligne"), table);
            ajoute->setShortcut(QKeySequence(Qt::Key_Insert));
            ajoute->setShortcutContext(Qt::WidgetShortcut);
            connect(ajoute, &QAction::triggered, this, [this, &c, table] {
                table->insertRow(table->rowCount());
                table->setCurrentCell(table->rowCount() - 1, 0);
                changed(c);
            });
            auto* retire = new QAction(QString::fromUtf8("Supprimer la ligne"), table);
            retire->setShortcut(QKeySequence(Qt::Key_Delete));
            retire->setShortcutContext(Qt::WidgetShortcut);
            connect(retire, &QAction::triggered, this, [this, &c, table] {
                if (table->currentRow() >= 0) {
                    table->removeRow(table->currentRow());
                    changed(c);
                }
            });
            table->addAction(ajoute);
            table->addAction(retire);
            connect(table, &QTableWidget::itemChanged, this, [this, &c] { changed(c); });
        }
        table->verticalHeader()->setVisible(false);
        table->setMinimumHeight(160);
        std::vector<std::string> titres = c.field.headers.empty() ? c.field.columns : c.field.headers;
        table->setColumnCount(static_cast<int>(std::max<size_t>(titres.size(), 1)));
        QStringList entetes;
        for (const std::string& t : titres)
            entetes << qs(t);
        table->setHorizontalHeaderLabels(entetes);
        ajusteColonnes(*table, zoneEcran(this).largeur * 9 / 10 - 64);
        connect(table, &QTableWidget::itemSelectionChanged, this, [this, &c] { changed(c); });
        if (!c.field.activate.empty())
            connect(table, &QTableWidget::cellDoubleClicked, this, [this, &c] {
                if (!c.locked)
                    finish(c.field.activate, c.name);
            });
        editeur = table;
    } else if (k == "memo") {
        auto* m = new QPlainTextEdit;
        m->setMinimumHeight(90);
        connect(m, &QPlainTextEdit::textChanged, this, [this, &c] { changed(c); });
        editeur = m;
    } else if (k == "label") {
        auto* l = new QLabel;
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont police = l->font();
        police.setBold(true);
        l->setFont(police);
        editeur = l;
    } else if (k == "picture") {
        auto* l = new QLabel;
        l->setMinimumSize(kTailleImage);
        l->setAlignment(Qt::AlignCenter);
        editeur = l;
    } else if (k == "html") {
        auto* h = new QTextBrowser;
        h->setMinimumSize(420, 300);
        h->setOpenExternalLinks(false);
        editeur = h;
    } else {
        auto* e = new QLineEdit;
        if (k == "password")
            e->setEchoMode(QLineEdit::Password);
        if (k == "number")
            e->setAlignment(Qt::AlignRight);
        if (k == "date") {
            e->setPlaceholderText("jj/mm/aaaa");
            e->setMaximumWidth(130);
        }
        connect(e, &QLineEdit::textEdited, this, [this, &c] { changed(c); });
        editeur = e;
    }
    editeur->setObjectName(qs(c.name));
    editeur->installEventFilter(this);
    c.editor = editeur;
    if (c.field.readOnly && qobject_cast<QAbstractItemView*>(editeur))
        lockView(c, true);
    else if (c.field.readOnly)
        editeur->setEnabled(false);
    return editeur;
}

void WindowForm::buildFields(QVBoxLayout& disposition)
{
    std::map<std::string, QFormLayout*> groupes;
    QGridLayout* grille = nullptr;
    QGridLayout* cadres = nullptr;
    struct Cadre {
        QGroupBox* boite;
        bool large;
    };
    std::vector<Cadre> boites;
    for (const WindowField& f : description_->fields) {
        FormControl& c = controls_.emplace_back();
        c.name = f.name;
        c.kind = f.kind.empty() ? "text" : nomMinuscule(f.kind);
        c.field = f;
        if (c.kind == "hidden")
            continue;
        c.editor = makeEditor(c);
        if (f.row > 0 && f.col > 0) {
            if (!grille) {
                grille = new QGridLayout;
                for (size_t i = 0; i < description_->gridColumns.size(); ++i)
                    grille->addWidget(new QLabel(qs(description_->gridColumns[i])), 0, static_cast<int>(i) + 1,
                                      Qt::AlignCenter);
                for (size_t i = 0; i < description_->gridRows.size(); ++i)
                    grille->addWidget(new QLabel(qs(description_->gridRows[i])), static_cast<int>(i) + 1, 0);
                disposition.addLayout(grille);
            }
            // The row and column titles name a switch of the grid: its own
            // label is left to the tooltip.
            if (auto* b = qobject_cast<QCheckBox*>(c.editor)) {
                b->setText(QString());
                b->setToolTip(qs(f.label));
                grille->addWidget(b, f.row, f.col, Qt::AlignCenter);
                continue;
            }
            grille->addWidget(c.editor, f.row, f.col);
            continue;
        }
        QFormLayout* cible = form_;
        if (!f.group.empty()) {
            QFormLayout*& g = groupes[f.group];
            if (!g) {
                auto* boite = new QGroupBox(qs(f.group));
                g = new QFormLayout(boite);
                g->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                // Frames two by two across the window (placed once all are
                // filled).
                if (!cadres) {
                    cadres = new QGridLayout;
                    disposition.addLayout(cadres);
                }
                // A frame holding a table or a text area takes the width.
                const bool large = std::any_of(description_->fields.begin(), description_->fields.end(),
                                               [&](const WindowField& autre) {
                                                   return autre.group == f.group
                                                       && (autre.kind == "table" || autre.kind == "memo"
                                                           || autre.kind == "html");
                                               });
                boites.push_back({boite, large});
            }
            cible = g;
        }
        if (c.kind == "switch" || f.label.empty()) {
            cible->addRow(c.editor);
        } else if (c.kind == "table" || c.kind == "html" || c.kind == "memo") {
            auto* titre = new QLabel(qs(f.label));
            // A caption that says how to use the table goes on several lines
            // rather than widening the window.
            titre->setWordWrap(true);
            // Without a height for each width: a scroll area gives such a
            // layout its preferred height, where the table then kept its
            // whole height and pushed the fields under it out of view.
            QSizePolicy politique = titre->sizePolicy();
            politique.setHeightForWidth(false);
            titre->setSizePolicy(politique);
            c.caption = titre;
            cible->addRow(titre);
            cible->addRow(c.editor);
        } else {
            auto* titre = new QLabel(qs(f.label));
            titre->setBuddy(c.editor);
            c.caption = titre;
            // Beside a long label in a narrow window a number kept room for
            // its last three characters (a rate of 4,050 read « 050 »): it
            // keeps room for a whole rate or amount, and a squeezed form
            // scrolls instead.
            if (c.kind == "number")
                if (auto* e = qobject_cast<QLineEdit*>(c.editor)) {
                    const int cadre = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
                    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('0'))) + 2 * cadre + 8);
                }
            cible->addRow(titre, c.editor);
        }
    }
    // Two frames across when two of the widest fit the screen with the
    // window's margins, frame and scroll bar (120 pixels), else one under the
    // other: the form then scrolls down rather than across.
    int largeurCadre = 0;
    for (const Cadre& b : boites)
        if (!b.large)
            largeurCadre = std::max(largeurCadre, b.boite->minimumSizeHint().width());
    const int colonnes = cadres && 2 * largeurCadre + cadres->horizontalSpacing() + 120 > zoneEcran(this).largeur ? 1 : 2;
    int place = 0; // next cell of the frames' grid
    for (const Cadre& b : boites) {
        if (b.large && place % colonnes)
            place += colonnes - place % colonnes;
        cadres->addWidget(b.boite, place / colonnes, place % colonnes, 1, b.large ? colonnes : 1);
        place += b.large ? colonnes : 1;
    }
}

std::string WindowForm::nomMinuscule(std::string t)
{
    for (char& ch : t)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return t;
}

void WindowForm::buildButtons(QVBoxLayout& racine)
{
    std::vector<WindowAction> actions;
    if (description_) {
        actions = description_->buttons;
    } else {
        WindowAction valider, fermer;
        valider.label = "Valider";
        valider.code = "TF0";
        fermer.label = "Fermer (Échap)";
        fermer.code = "ESC";
        actions = {valider, fermer};
    }
    if (actions.empty())
        return;
    auto* barre = new QWidget;
    // The main menu's buttons in a grid, the others in a row (in rows on a
    // narrow screen).
    const bool grille = description_ && !description_->menu.empty() && actions.size() > 4;
    QGridLayout* g = nullptr;
    RangeeBoutons* h = nullptr;
    if (grille)
        g = new QGridLayout(barre);
    else
        h = new RangeeBoutons(barre);
    int i = 0;
    for (const WindowAction& a : actions) {
        auto* bouton = new QPushButton(qs(a.label));
        bouton->setObjectName(qs(a.name.empty() ? a.code : a.name));
        bouton->setAutoDefault(false);
        if (grille)
            bouton->setMinimumHeight(34);
        const std::string code = a.code;
        connect(bouton, &QPushButton::clicked, this, [this, code] { finish(code, focusName()); });
        buttons_.push_back({a, bouton});
        if (grille)
            g->addWidget(bouton, i / 4, i % 4);
        else
            h->addWidget(bouton);
        ++i;
    }
    racine.addWidget(barre);
}

void WindowForm::addPlainControls(const OpenWindow& w)
{
    auto ajoute = [&](const std::string& nom, const std::string& kind) {
        if (control(nom))
            return;
        FormControl& c = controls_.emplace_back();
        c.name = nom;
        c.kind = kind;
        c.field.name = nom;
        c.field.kind = kind;
        c.editor = makeEditor(c);
        if (kind == "table" || kind == "list") {
            auto* titre = new QLabel(qs(nom));
            c.caption = titre;
            form_->addRow(titre);
            form_->addRow(c.editor);
        } else {
            auto* titre = new QLabel(qs(nom));
            c.caption = titre;
            form_->addRow(titre, c.editor);
        }
    };
    for (const auto& [nom, valeur] : w.fields)
        if (!w.lists.count(nom))
            ajoute(nom, "text");
    for (const auto& [nom, liste] : w.lists)
        ajoute(nom, liste.table ? "table" : "list");
}

void WindowForm::lockView(FormControl& c, bool verrou)
{
    auto* vue = qobject_cast<QAbstractItemView*>(c.editor);
    // Already so, and not disabled by itself (a form under a modal one is).
    if (!vue || (c.locked == verrou && !vue->testAttribute(Qt::WA_ForceDisabled)))
        return;
    c.locked = verrou;
    vue->setEnabled(true);
    vue->setSelectionMode(verrou ? QAbstractItemView::NoSelection : modeChoix(c.field));
    if (qobject_cast<QTableWidget*>(vue))
        vue->setEditTriggers(verrou ? QAbstractItemView::NoEditTriggers : declencheursEdition(c.field));
    for (QAction* a : vue->actions())
        a->setEnabled(!verrou);
    // The colours of a disabled view.
    QPalette p = QApplication::palette(vue);
    if (verrou)
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole r : {QPalette::Text, QPalette::Base, QPalette::Highlight,
                                                QPalette::HighlightedText, QPalette::AlternateBase})
                p.setColor(g, r, p.color(QPalette::Disabled, r));
    vue->setPalette(p);
    // Its scroll bars look as they work.
    for (QScrollBar* barre : {vue->verticalScrollBar(), vue->horizontalScrollBar()})
        barre->setPalette(QApplication::palette(barre));
}

void WindowForm::showControl(FormControl& c, const OpenWindow& w)
{
    const bool visible = controlShown(w, c.name, c.field.when);
    if (c.editor) {
        c.editor->setVisible(visible);
        const bool actif = !c.field.readOnly && controlEnabled(w, c.name);
        if (qobject_cast<QAbstractItemView*>(c.editor))
            lockView(c, !actif);
        else
            c.editor->setEnabled(actif);
    }
    if (c.caption)
        c.caption->setVisible(visible);
    if (!c.editor)
        return;
    const auto champ = [&]() -> std::string {
        const auto it = w.fields.find(c.name);
        return it == w.fields.end() ? std::string() : it->second;
    };
    const std::string& k = c.kind;
    if (auto* e = qobject_cast<QLineEdit*>(c.editor)) {
        const QString texte = k == "date" ? dateMontree(champ()) : qs(champ());
        if (e->text() != texte)
            e->setText(texte);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(c.editor)) {
        if (ss(m->toPlainText()) != champ())
            m->setPlainText(qs(champ()));
    } else if (auto* b = qobject_cast<QCheckBox*>(c.editor)) {
        const std::string v = champ();
        b->setChecked(v == "1" || v == "O");
    } else if (k == "label") {
        auto* l = static_cast<QLabel*>(c.editor);
        const std::string v = champ();
        if (c.field.color && v.rfind("__", 0) == 0) {
            // A chart's legend: its series' colour, then its name.
            const uint32_t bgr = *c.field.color;
            const QColor couleur(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                                 static_cast<int>((bgr >> 16) & 0xFF));
            l->setTextFormat(Qt::RichText);
            l->setText(QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
                           .arg(couleur.name(), qs(v.substr(2)).trimmed().toHtmlEscaped()));
        } else {
            l->setTextFormat(Qt::PlainText);
            l->setText(qs(v));
        }
    } else if (k == "picture") {
        const std::string v = champ();
        auto* l = static_cast<QLabel*>(c.editor);
        // The room of the screen the window is on, less its frame (a chart
        // holds its legend at its edge: the whole of it, not the tenth of the
        // screen that forms leave free), less what the window holds around
        // the picture.
        const ZoneEcran zone = zoneEcran(this);
        const TailleFenetre dansZone = tailleDansZone({zone.largeur, zone.hauteur}, zone);
        const QSize ecranUtile(dansZone.largeur, dansZone.hauteur);
        if (QLayout* disposition = body_->layout())
            disposition->activate();
        const QSize autour = (contentSize() - l->minimumSize()).expandedTo(QSize(0, 0));
        // A chart's smallest text may go down to two thirds of the window's
        // (still read at 800 x 600) so that the whole chart shows.
        const QPixmap p = v.empty() ? QPixmap()
                                    : image(v, kTailleImage, (ecranUtile - autour).expandedTo(kTailleImage),
                                            QFontInfo(l->font()).pixelSize() * 2 / 3);
        if (p.isNull()) {
            l->setText(v.empty() ? QString() : QString::fromUtf8("Image introuvable : %1").arg(qs(v)));
        } else {
            l->setPixmap(p);
            // A chart larger than the picture's place: the window grows
            // with it, within the screen.
            const QSize montree = p.deviceIndependentSize().toSize().expandedTo(kTailleImage);
            if (montree != l->minimumSize()) {
                l->setMinimumSize(montree);
                if (QLayout* disposition = body_->layout())
                    disposition->activate();
                resize(contentSize().expandedTo(size()).boundedTo(ecranUtile.expandedTo(size())));
                // Placed at its first size: moved back inside the screen.
                keepFrameInside(zone);
            }
        }
    } else if (k == "html") {
        const std::string v = champ();
        auto* h = static_cast<QTextBrowser*>(c.editor);
        std::error_code ec;
        const std::filesystem::path chemin = v.empty() ? std::filesystem::path() : nativePath(v);
        if (!v.empty() && std::filesystem::is_regular_file(chemin, ec))
            h->setSource(QUrl::fromLocalFile(qs(chemin.string())));
        else
            h->setPlainText(qs(v));
    } else if (auto* combo = qobject_cast<QComboBox*>(c.editor)) {
        showLines(
            c, w, [&](const std::vector<std::string>& lignes) {
            combo->clear();
            for (const std::string& l : lignes)
                combo->addItem(qs(l)); }, [&](int ligne) { combo->setCurrentIndex(ligne - 1); });
    } else if (auto* liste = qobject_cast<QListWidget*>(c.editor)) {
        showLines(
            c, w, [&](const std::vector<std::string>& lignes) {
            liste->clear();
            for (const std::string& l : lignes) {
                std::string montre = l;
                std::replace(montre.begin(), montre.end(), '\t', ' ');
                liste->addItem(qs(montre));
            } }, [&](int ligne) {
            if (c.locked)
                montreChoix(*liste, ligne);
            else if (ligne >= 1)
                liste->setCurrentRow(ligne - 1);
            else
                liste->clearSelection(); });
        if (const WindowList* l = c.field.multi ? const_cast<OpenWindow&>(w).list(c.name) : nullptr) {
            liste->clearSelection();
            for (int ligne : l->selection)
                if (ligne >= 1 && ligne <= liste->count())
                    liste->item(ligne - 1)->setSelected(true);
        }
    } else if (auto* table = qobject_cast<QTableWidget*>(c.editor)) {
        const WindowList* l = const_cast<OpenWindow&>(w).list(c.name);
        const std::vector<std::string> lignes = l ? l->lines : std::vector<std::string>();
        const std::set<int> rouges = l ? l->red : std::set<int>();
        if (lignes != c.lines || rouges != c.red) {
            c.lines = lignes;
            c.red = rouges;
            table->setRowCount(static_cast<int>(lignes.size()));
            for (size_t r = 0; r < lignes.size(); ++r) {
                const std::vector<std::string> cel = cellules(lignes[r]);
                if (static_cast<int>(cel.size()) > table->columnCount() && c.field.columns.empty())
                    table->setColumnCount(static_cast<int>(cel.size()));
                for (size_t k2 = 0; k2 < cel.size() && static_cast<int>(k2) < table->columnCount(); ++k2) {
                    auto* item = new QTableWidgetItem(qs(cel[k2]));
                    if (montant(cel[k2]))
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    if (k2 < c.field.columns.size()
                        && std::any_of(c.field.fixed.begin(), c.field.fixed.end(), [&](const std::string& f) {
                               return memeNom(f, c.field.columns[k2]);
                           }))
                        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    table->setItem(static_cast<int>(r), static_cast<int>(k2), item);
                }
                // A line shorter than the table: its other cells are empty,
                // not what the row showed before.
                for (int k2 = static_cast<int>(cel.size()); k2 < table->columnCount(); ++k2)
                    delete table->takeItem(static_cast<int>(r), k2);
                if (rouges.count(static_cast<int>(r) + 1))
                    for (int k2 = 0; k2 < table->columnCount(); ++k2)
                        if (QTableWidgetItem* item = table->item(static_cast<int>(r), k2))
                            item->setForeground(kRouge);
            }
            ajusteColonnes(*table, zoneEcran(this).largeur * 9 / 10 - 64);
        }
        const int choisie = l ? l->selected() : -1;
        if (c.field.multi && l) {
            table->clearSelection();
            for (int ligne : l->selection)
                if (ligne >= 1 && ligne <= table->rowCount())
                    table->selectionModel()->select(table->model()->index(ligne - 1, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else if (c.locked) {
            montreChoix(*table, choisie);
        } else if (choisie >= 1) {
            table->selectRow(choisie - 1);
        } else {
            table->clearSelection();
        }
    }
}

template <class Remplit, class Choisit>
void WindowForm::showLines(FormControl& c, const OpenWindow& w, Remplit remplit, Choisit choisit)
{
    const WindowList* l = const_cast<OpenWindow&>(w).list(c.name);
    // A combo's described choices; a list's are lines of the model.
    c.fixedItems = c.kind == "combo" && (!l || l->lines.empty()) && !c.field.items.empty();
    std::vector<std::string> lignes;
    int choisie = -1;
    if (c.fixedItems) {
        const auto it = w.fields.find(c.name);
        const std::string valeur = it == w.fields.end() ? std::string() : it->second;
        for (size_t i = 0; i < c.field.items.size(); ++i) {
            const WindowItem& item = c.field.items[i];
            lignes.push_back(item.label);
            if (!valeur.empty() && (item.code.empty() ? valeur == std::to_string(i + 1) : valeur == item.code))
                choisie = static_cast<int>(i) + 1;
        }
    } else if (l) {
        lignes = l->lines;
        choisie = l->selected();
    }
    if (lignes != c.lines) {
        c.lines = lignes;
        remplit(lignes);
    }
    choisit(choisie);
}
