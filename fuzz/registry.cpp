// The registry store's hive file: parsed, every key and value visited,
// written back and read again; and the same bytes as the user hive read
// through the key functions.

#include <functional>

#include "fuzz/fuzz_target.h"
#include "platform/config/registry.h"
#include "platform/config/registry_document.h"

namespace fuzz_registry {

namespace {

// Looks up the values at path first, then recurses into its subkeys. The root path is empty, so
// its children are joined without a leading backslash: "" and "Software" give "Software", the next
// level "Software\Vidcraft".
void Visit(const plat::RegistryDocument& doc, const std::string& path, int depth) {
    for (const std::string& name : doc.ValueNames(path)) (void)doc.FindValue(path, name);
    // Tested after the values, so a key at depth 17 still has its values looked up but its subkeys
    // are not entered.
    if (depth > 16) return;
    for (const std::string& sub : doc.SubKeys(path)) Visit(doc, path.empty() ? sub : path + "\\" + sub, depth + 1);
}

void VisitKeys(const std::string& path, int depth) {
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, path, false);
    if (!key) return;
    // Each value is asked for as all three types whatever it was stored as, so the getters also
    // meet values of another type.
    for (const std::string& name : key->ValueNames()) {
        (void)key->GetString(name);
        (void)key->GetDword(name);
        (void)key->GetBinary(name);
    }
    if (depth > 16) return;
    for (const std::string& sub : key->SubKeys()) VisitKeys(path + "\\" + sub, depth + 1);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::RegistryDocument doc = plat::RegistryDocument::Parse(text);
    Visit(doc, "", 0);
    const std::string again = doc.Serialize();
    plat::RegistryDocument second = plat::RegistryDocument::Parse(again);
    Visit(second, "", 0);
    plat::RegValue value;
    value.name = "Fuzz";
    value.text = "v";
    // Gives "Software" a subkey whatever the input held, so the DeleteKey that follows has a tree
    // to remove.
    second.SetValue("Software\\Fuzz", value);
    second.DeleteKey("Software");
    (void)second.Serialize();

    // The root is set once per process; later runs only replace the hive file.
    static bool rooted = false;
    if (!rooted) {
        plat::SetRegistryRootForTests(fuzz::TempFolder());
        rooted = true;
    }
    fuzz::WriteTempFile("registry-user.ini", data, size);
    VisitKeys("Software", 0);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    plat::RegistryDocument doc;
    doc.SetPreamble({"; vidcraft settings"});
    plat::RegValue text;
    text.name = "Name";
    // A tab, quotes and a control byte make the writer deal with characters that don't fit plainly
    // in quoted text.
    text.text = "tab\there \"quoted\" \x01";
    doc.SetValue("Software\\Vidcraft\\Settings", text);
    plat::RegValue number;
    number.name = "Count";
    number.type = plat::RegType::Dword;
    number.dword = 0xDEADBEEF;
    doc.SetValue("Software\\Vidcraft\\Settings", number);
    plat::RegValue blob;
    blob.name = "";
    blob.type = plat::RegType::Binary;
    blob.bytes = {0, 0xFF, 0x10};
    doc.SetValue("Software\\Vidcraft\\Logging\\GlobalLogger", blob);
    plat::RegValue empty;
    empty.name = "Empty";
    // No bytes are set, so this is a binary value of length zero.
    empty.type = plat::RegType::Binary;
    doc.SetValue("Software\\Vidcraft\\Logging", empty);
    return {doc.Serialize()};
}

}  // namespace fuzz_registry

VIDCRAFT_FUZZ_TARGET(registry)
