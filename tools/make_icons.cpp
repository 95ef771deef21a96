// Draws the game's icon set from its emblem (game/looks/Emblem.h), for the install tree:
//   make_icons DIR APP_ID
// writes DIR/hicolor/NxN/apps/APP_ID.png at each size a desktop asks for. The build runs it;
// the pictures are made, not kept in the repository.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/looks/Emblem.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons DIR APP_ID\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string id = argv[2];
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const auto folder = dir / "hicolor" / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const game::EmblemImage emblem = game::drawEmblem(size);
        const auto file = folder / (id + ".png");
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, emblem.rgba.data(), size * 4)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
