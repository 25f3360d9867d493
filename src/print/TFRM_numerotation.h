#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TAOLButton;

// "Modification des options de numérotation...": sets OptionsNumerotation and
// keeps it in "sys.vek".
class TFRM_numerotation : public QDialog {
    Q_OBJECT
public:
    explicit TFRM_numerotation(QWidget* parent = nullptr);

    // Reads the lists into OptionsNumerotation and "sys.vek".
    void Applique();

    // The dialog modal for the user, or, in a scripted session, as the window
    // "TFRM_NUMEROTATION": the choice "RDX" (1 by chapter, 2 none, 3 global),
    // the lists "CBX_nomDossier", "cbx_chapitre", "CBX_numerotation" (item
    // numbers from 1), the text "EDT_nomDossier"; "VAL" validates, "ESC"
    // quits. QDialog::Accepted when validated.
    int Execute();
    // The numbering differs from what the dialog found when it opened (the
    // dialog writes each change as it is made, "Quitter" as "Valider").
    bool Modifie() const;
    // The window's steps under a window script (what Execute runs then).
    int executeScript();

    QRadioButton* RDX_oui;
    QRadioButton* RDX_Non;
    QRadioButton* RDX_tout;
    QGroupBox* GBX_option;
    QLabel* Lab_exemple;
    QComboBox* CBX_nomDossier;
    QLineEdit* EDT_nomDossier;
    QComboBox* cbx_chapitre;
    QComboBox* CBX_numerotation;
    TAOLButton* DAZButton1; // under "Valider"
    TAOLButton* DAZButton2; // under "Quitter"
    QLabel* Valider;
    QLabel* Quitter;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormShow();
    void valide();
    void choixRadio();
    void listesDepuisDrapeaux();
    void nomDossierChange();
    void chapitreChange();
    void appliqueSansBoucle();

    bool remplissage_ = false;
    std::optional<std::pair<int, std::string>> depart_; // type and folder name when it opened
};
