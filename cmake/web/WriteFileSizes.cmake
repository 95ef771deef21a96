# cmake -DPAGE=folder -P WriteFileSizes.cmake: writes PAGE/files.json, the byte size of each file
# the page downloads, which its progress bar counts against (a server that compresses them
# sends no size the page could use).
file(SIZE ${PAGE}/game.wasm wasm)
file(SIZE ${PAGE}/game.data data)
file(WRITE ${PAGE}/files.json "{\"game.wasm\": ${wasm}, \"game.data\": ${data}}\n")
