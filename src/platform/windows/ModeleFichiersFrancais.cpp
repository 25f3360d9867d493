#include "platform/windows/ModeleFichiersFrancais.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace {

// The columns of QFileSystemModel.
enum Colonne { Nom,
               Taille,
               Type,
               Date };

} // namespace

QVariant ModeleFichiersFrancais::data(const QModelIndex& index, int role) const
{
    const auto* fichiers = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !fichiers || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale francais;
    switch (index.column()) {
    case Taille: return fichiers->isDir(source) ? QString() : francais.formattedDataSize(fichiers->size(source));
    case Type:
        // A file's type is the description of its kind, already in the default
        // locale's language.
        if (fichiers->isDir(source))
            return QStringLiteral("Dossier");
        break;
    case Date: return francais.toString(fichiers->lastModified(source), QLocale::ShortFormat);
    default: break;
    }
    return QIdentityProxyModel::data(index, role);
}

namespace {

// The name column as wide as its longest name, and as the room the other
// columns leave; the view scrolls sideways when the names need more.
void elargitNoms(QTreeView& vue)
{
    QHeaderView* entete = vue.header();
    int autres = 0;
    for (int c = 0; c < entete->count(); ++c)
        if (c != Nom && !entete->isSectionHidden(c))
            autres += entete->sectionSize(c);
    const int voulu = std::max(static_cast<QAbstractItemView&>(vue).sizeHintForColumn(Nom), entete->sectionSizeHint(Nom));
    const int largeur = std::max(voulu, vue.viewport()->width() - autres);
    if (entete->sectionSize(Nom) != largeur)
        entete->resizeSection(Nom, largeur);
}

// Widens the names again when the view is resized.
class LargeurNoms : public QObject {
public:
    explicit LargeurNoms(QTreeView& vue)
        : QObject(&vue)
        , vue_(vue)
    {
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            elargitNoms(vue_);
        return QObject::eventFilter(objet, event);
    }

private:
    QTreeView& vue_;
};

} // namespace

void francise(QFileDialog& dialogue)
{
    dialogue.setProxyModel(new ModeleFichiersFrancais(&dialogue));
    // The size, type and date columns as wide as what they show (the French
    // texts are longer: « 256... Kio », « doc...PDF », « 16/12/... »), the
    // name as wide as its longest (« Aperçu du 31-12-2025.pdf » was cut
    // into « Aperçu du…-2025.pdf »), and the rest of the room.
    for (auto* vue : dialogue.findChildren<QTreeView*>()) {
        QHeaderView* entete = vue->header();
        entete->setStretchLastSection(false);
        entete->setSectionResizeMode(QHeaderView::ResizeToContents);
        entete->setSectionResizeMode(Nom, QHeaderView::Interactive);
        vue->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        vue->viewport()->installEventFilter(new LargeurNoms(*vue));
        // The names are listed as the folder is read: widened once they show.
        const auto plusTard = [vue] { QMetaObject::invokeMethod(
                                          vue, [vue] { elargitNoms(*vue); }, Qt::QueuedConnection); };
        QObject::connect(vue->model(), &QAbstractItemModel::rowsInserted, vue, plusTard);
        QObject::connect(vue->model(), &QAbstractItemModel::layoutChanged, vue, plusTard);
        QObject::connect(vue->model(), &QAbstractItemModel::modelReset, vue, plusTard);
        QObject::connect(vue->model(), &QAbstractItemModel::dataChanged, vue, plusTard);
        QObject::connect(entete, &QHeaderView::sectionResized, vue, [plusTard](int colonne, int, int) {
            if (colonne != Nom)
                plusTard();
        });
    }
    // Room for the names beside the folders' list, within the screen.
    if (const QScreen* ecran = dialogue.screen()) {
        const QRect zone = ecran->availableGeometry();
        dialogue.resize(std::min(880, zone.width() - 40), std::min(520, zone.height() - 60));
    }
}
