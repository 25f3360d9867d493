#include "platform/windows/ModeleFichiersFrancais.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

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

void francise(QFileDialog& dialogue)
{
    dialogue.setProxyModel(new ModeleFichiersFrancais(&dialogue));
    // The size, type and date columns as wide as what they show (the French
    // texts are longer: « 256... Kio », « doc...PDF », « 16/12/... »), the
    // name taking the rest.
    for (auto* vue : dialogue.findChildren<QTreeView*>()) {
        QHeaderView* entete = vue->header();
        entete->setStretchLastSection(false);
        entete->setSectionResizeMode(QHeaderView::ResizeToContents);
        entete->setSectionResizeMode(Nom, QHeaderView::Stretch);
    }
}
