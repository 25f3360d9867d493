#pragma once

#include <QDialog>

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
};
