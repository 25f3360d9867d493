#include "services/tables/HF_p.h"

#include "services/tables/CatalogueTables.h"

#include <algorithm>

namespace hfengine {

const PrivateCopies* privateCopiesOf(const std::string& physical)
{
    const Engine& e = engine();
    for (auto c = e.privateCopies.rbegin(); c != e.privateCopies.rend(); ++c)
        if (c->folder == e.folder && std::find(c->tables.begin(), c->tables.end(), physical) != c->tables.end())
            return &*c;
    return nullptr;
}

namespace {

// The reads of the table give other rows from now on: what the memory holds
// of it is forgotten, the marks see a change, the records of its walks can
// no longer be changed without a new read.
void tableSwitched(Folder& folder, const std::string& dossier, const std::string& physical)
{
    Engine& e = engine();
    forgetTableOf(dossier, physical);
    folder.writes[physical].rows = ++e.writeSerial;
    for (auto& [name, cursor] : e.cursors)
        if (const TableLayout* layout = findTableLayout(name); layout && physicalName(*layout) == physical)
            cursor.current = false;
}

} // namespace

} // namespace hfengine

using namespace hfengine;

CopiesPriveesHF::CopiesPriveesHF(const std::vector<std::string>& tables)
{
    Engine& e = engine();
    if (!LectureSeule || e.folder.empty())
        return;
    dossier_ = e.folder;
    PrivateCopies copies;
    copies.owner = this;
    copies.folder = e.folder;
    Folder* folder = currentFolder();
    for (const std::string& table : tables) {
        const TableLayout* layout = findTableLayout(table);
        if (!layout)
            continue;
        const std::string physical = physicalName(*layout);
        copies.tables.push_back(physical);
        // A folder that cannot be opened fails the writes by itself.
        if (!folder || folder->store->privatelyCopied(physical))
            continue;
        std::string error;
        if (!folder->store->copyPrivately(tableSpec(*layout, physical), error)) {
            copies.errors[physical] = "la société est en lecture seule et la copie de la table " + physical
                + " où vont ses calculs n'a pas pu être faite (" + error + ")";
            continue;
        }
        copiees_.push_back(physical);
        tableSwitched(*folder, dossier_, physical);
    }
    e.privateCopies.push_back(std::move(copies));
}

CopiesPriveesHF::~CopiesPriveesHF()
{
    Engine& e = engine();
    std::erase_if(e.privateCopies, [this](const PrivateCopies& c) { return c.owner == this; });
    if (copiees_.empty())
        return;
    Folder& folder = e.folders[dossier_];
    for (const std::string& physical : copiees_) {
        if (folder.store)
            folder.store->dropPrivateCopy(physical);
        tableSwitched(folder, dossier_, physical);
    }
}
