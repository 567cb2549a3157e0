// A stored text that does not decipher must give a failure, never a crash; whatever deciphers must
// come back the same through a new encryption.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "GameEngine/DataEncryptor.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::LogCapture quiet;  // a failed decipher logs; keep the fuzzer's output readable
    quiet.clear();
    const std::string stored(reinterpret_cast<const char*>(data), size);
    const std::string key = "fuzz-key-txt";
    DataEncryptor* cipher = DataEncryptor::getInstance();
    std::string plain;
    if (!cipher->tryDecrypt(stored, key, plain)) return 0;
    std::string again;
    if (!cipher->tryDecrypt(cipher->encrypt(plain, key), key, again) || again != plain)
        std::abort();
    return 0;
}
