/*
 * Sorts two template buttons by their stored flags, copies the inactive ones under its own object
 * and lets presses on the copies drive one shared counter. The lists are filled once at start, and
 * the frame update then wires the copies they hold.
 */
#include "game/presentation/PopulateGrid.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"

namespace game {

void PopulateGrid::onStart() {
    auto& store = engine().store();
    // A missing flag counts as "0", and so as inactive.
    const std::string a = store.getString(keys::kGridFlagFirst, "0");
    const std::string b = store.getString(keys::kGridFlagSecond, "0");
    if (plantillas.size() < 2) {
        engine().log().write("PopulateGrid needs two template buttons");
        return;
    }
    (a == "0" ? ListaInactivos : ListaActivos).push_back(plantillas[0]);
    (b == "0" ? ListaInactivos : ListaActivos).push_back(plantillas[1]);
    Populate();
}

void PopulateGrid::Populate() {
    for (engine::Button* t : ListaInactivos) {
        engine::Object* copy = object().instantiateChild(t->object().templateName());
        // A skipped copy leaves Lista shorter than ListaInactivos, hence the double bound in
        // onUpdate.
        if (!copy) continue;
        copy->setActive(true);
        newObj = copy->get<engine::Button>();
        if (newObj) Lista.push_back(newObj);
    }
}

void PopulateGrid::onUpdate() {
    // Renewed every frame, replacing the last wiring, so a copy holds one counter handler.
    for (std::size_t k = 0; k < ListaInactivos.size() && k < Lista.size(); ++k)
        Lista[k]->setPressHandler(this, [this] { ejemplo(); });
}

void PopulateGrid::ejemplo() {
    // The copies share j, so together they log eleven lines.
    if (j > 10) return;
    engine().log().write(std::to_string(j));
    ++j;
}

}  // namespace game
