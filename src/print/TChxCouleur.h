#pragma once

#include "print/ColorChoiceModel.h"

#include <QDialog>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QToolButton;

// "Changer le thème de couleur des impressions": shows a ColorChoiceModel.
// Modal; the caller frees it after use.
class TChxCouleur : public QDialog {
public:
    // Without hooks, messages and the quit question use the message box.
    TChxCouleur(bool& style2015, const std::string& impressions2015, const std::string& distributeur,
                IniFile& reglages, QWidget* parent = nullptr, ColorChoiceModel::Hooks hooks = {});

    ColorChoiceModel& modele() { return modele_; }

protected:
    void reject() override;

private:
    void rafraichit();
    void choisitCouleur();

    ColorChoiceModel modele_;
    std::array<QToolButton*, 6> presets_{};
    QToolButton* perso_ = nullptr;
    QFrame* apercu_ = nullptr;
    QLabel* libelle_ = nullptr;
    QLabel* lien_ = nullptr;
    QListWidget* elements_ = nullptr;
};

// Shows the dialog modally on the program's settings: the flag
// StyleImpression2015, the parameter key "IMPRESSIONS2015", the distributor
// and "sys.vek". True when the user validated a change; left otherwise, the
// theme is the one before the dialog. In a scripted
// session the dialog is the window "TCHXCOULEUR": fields "LIBELLE",
// "APERCU", "PERSO" (colour texts), the list "lstChoixElements" (with the
// 2015 style); answers "PA1" to "PA5" and "PA8" (a predefined colour,
// Panel1 to Panel8), "PA9" (the custom colour), "COU" (the colour chooser
// returns the colour text of the field "COULEUR"), "VAL", "ESC".
bool runColorThemeDialog(QWidget* parent = nullptr);
