#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The columns of Qt's file chooser in French whatever the session's locale:
// Qt writes the size, the type of a folder and the date of its file model in
// the system's locale (« 256.32 KiB », « Folder », « Dec » under a locale
// that is not French); this model writes them in the default locale, French
// once the program has started.
class ModeleFichiersFrancais : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// Gives the chooser that model (Qt's own dialog; a desktop's dialog speaks
// its desktop's language), and columns that show their whole texts.
void francise(QFileDialog& dialogue);
