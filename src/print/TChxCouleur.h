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
    // Without hooks, messages and the quit question use message boxes.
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
