#include "platform/windows/Choosers.h"
#include "platform/windows/ModeleFichiersFrancais.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The default locale as the tests found it, put back after each.
class LocaleFrancaise : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(avant_); }

private:
    QLocale avant_;
};

// After the program's start-up routine Qt formats in French: the default
// locale, and the chooser's columns whatever the session's locale (the
// system locale of these tests is not French).
TEST_F(LocaleFrancaise, TheChooserWritesSizesTypesAndDatesInFrench)
{
    installeTraductionsQt();
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(QLocale().territory(), QLocale::France);
    EXPECT_EQ(QLocale().formattedDataSize(262471).toStdString(), "256,32 Kio");

    const TempDir dossier;
    fs::create_directory(dossier.path() / "declarations");
    const fs::path fichier = dossier.path() / "salaries.txt";
    std::ofstream(fichier) << std::string(262471, 'x');
    {
        QFile f(QString::fromStdString(fichier.string()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 12, 3), QTime(10, 5)), QFileDevice::FileModificationTime));
    }

    QFileSystemModel fichiers;
    const QModelIndex racine = fichiers.setRootPath(QString::fromStdString(dossier.path().string()));
    ModeleFichiersFrancais modele;
    modele.setSourceModel(&fichiers);
    // The model reads the folder in the background.
    QElapsedTimer attente;
    attente.start();
    while (fichiers.rowCount(racine) < 2 && attente.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(fichiers.rowCount(racine), 2);

    const auto cellule = [&](const char* nom, int colonne) {
        const QModelIndex source = fichiers.index(QString::fromStdString((dossier.path() / nom).string()), colonne);
        return modele.mapFromSource(source).data().toString().toStdString();
    };
    EXPECT_EQ(cellule("salaries.txt", 0), "salaries.txt");
    EXPECT_EQ(cellule("salaries.txt", 1), "256,32 Kio");
    EXPECT_EQ(cellule("salaries.txt", 3), "03/12/2025 10:05");
    EXPECT_EQ(cellule("declarations", 1), "");
    EXPECT_EQ(cellule("declarations", 2), "Dossier");

    // The program's choosers take that model, and their size, type and date
    // columns show their whole texts (they were cut: « 256...Kio »,
    // « doc...PDF », « 16/12/... 15:56 »).
    QFileDialog dialogue(nullptr, "Enregistrer en PDF", QString::fromStdString(dossier.path().string()));
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setViewMode(QFileDialog::Detail);
    francise(dialogue);
    EXPECT_NE(dynamic_cast<ModeleFichiersFrancais*>(dialogue.proxyModel()), nullptr);
    dialogue.show();
    auto* vue = dialogue.findChild<QTreeView*>("treeView");
    ASSERT_NE(vue, nullptr);
    attente.restart();
    while (vue->model()->rowCount(vue->rootIndex()) < 2 && attente.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(vue->model()->rowCount(vue->rootIndex()), 2);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The width a cell asks for, as the view's delegate measures it.
    const auto largeurVoulue = [&](int ligne, int colonne) {
        QStyleOptionViewItem option;
        option.initFrom(vue);
        option.font = vue->font();
        const QModelIndex index = vue->model()->index(ligne, colonne, vue->rootIndex());
        return vue->itemDelegateForIndex(index)->sizeHint(option, index).width();
    };
    for (int ligne = 0; ligne < 2; ++ligne)
        for (int colonne = 1; colonne <= 3; ++colonne) {
            EXPECT_GE(vue->header()->sectionSize(colonne), largeurVoulue(ligne, colonne))
                << "« " << vue->model()->index(ligne, colonne, vue->rootIndex()).data().toString().toStdString()
                << " » cut";
        }
    EXPECT_GT(vue->header()->sectionSize(0), vue->header()->sectionSize(1));
    dialogue.reject();
}

// The chooser cut « Aperçu du 31-12-2025.pdf » into « Aperçu du…-2025.pdf »
// and « salaries-dadsu.txt » into « salarie…dsu.txt » at every screen size,
// while the type and date columns had room to spare: the names read whole,
// the chooser lies inside the screen, and its other columns stay whole.
TEST_F(LocaleFrancaise, TheChooserShowsTheWholeNames)
{
    installeTraductionsQt();
    const QRect ecran = ecranDuTest();
    const TempDir dossier;
    fs::create_directory(dossier.path() / "declarations");
    for (const char* nom : {"Aperçu du 31-12-2025.pdf", "salaries-dadsu.txt", "Étude IFC des Ateliers Dupont.pdf"})
        std::ofstream(dossier.path() / nom) << "x";
    QFileDialog dialogue(nullptr, "Choisir le fichier DADS-U", QString::fromStdString(dossier.path().string()));
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setViewMode(QFileDialog::Detail);
    francise(dialogue);
    dialogue.show();
    auto* vue = dialogue.findChild<QTreeView*>("treeView");
    ASSERT_NE(vue, nullptr);
    QElapsedTimer attente;
    attente.start();
    while (vue->model()->rowCount(vue->rootIndex()) < 4 && attente.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(vue->model()->rowCount(vue->rootIndex()), 4);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(ecran.contains(dialogue.geometry())) << dialogue.width() << " x " << dialogue.height();
    for (int ligne = 0; ligne < 4; ++ligne) {
        const QModelIndex index = vue->model()->index(ligne, 0, vue->rootIndex());
        QStyleOptionViewItem option;
        option.initFrom(vue);
        option.font = vue->font();
        const int voulue = vue->itemDelegateForIndex(index)->sizeHint(option, index).width();
        EXPECT_GE(vue->header()->sectionSize(0), voulue) << "« " << index.data().toString().toStdString() << " » cut";
        for (int colonne = 1; colonne <= 3; ++colonne) {
            const QModelIndex autre = vue->model()->index(ligne, colonne, vue->rootIndex());
            EXPECT_GE(vue->header()->sectionSize(colonne), vue->itemDelegateForIndex(autre)->sizeHint(option, autre).width())
                << "« " << autre.data().toString().toStdString() << " » cut";
        }
    }
    // The names' column is the widest, and every column shows without
    // scrolling sideways.
    for (int colonne = 1; colonne <= 3; ++colonne)
        EXPECT_GT(vue->header()->sectionSize(0), vue->header()->sectionSize(colonne));
    EXPECT_EQ(vue->horizontalScrollBar()->maximum(), 0)
        << vue->header()->sectionSize(0) << " + " << vue->header()->sectionSize(1) << " + "
        << vue->header()->sectionSize(2) << " + " << vue->header()->sectionSize(3) << " in "
        << vue->viewport()->width();
    dialogue.reject();
}

TEST(ChoixFichierTailles, TheNamesReadWholeAtTheCommonScreenSizes)
{
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("LocaleFrancaise.TheChooserShowsTheWholeNames", largeur, hauteur, sortie))
            << largeur << "x" << hauteur << "\n"
            << sortie;
    }
}

} // namespace
