// The profile decipher on any stored value; with the first byte odd, the input is a profile
// text that is enciphered first, so that the decipher gets past its first checks.

#include "FuzzInput.h"
#include "connections/CStreamXOR256_0.h"
#include "connections/ConnectionProfile.h"
#include "connections/ProfileList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    ConnectionProfile profile;
    if (!(choice & 1)) {
        ProfileList::decipher(input.bytes, profile);
        return 0;
    }
    const ConnectionProfile original(QStringLiteral("fuzz"), input.text());
    CStreamXOR256_0 cipher;
    QByteArray stored;
    if (cipher.SetKey(CStreamXOR256_0::profileKey())
        && cipher.EncryptToBytes(original.storedText(), stored))
        ProfileList::decipher(stored, profile);
    return 0;
}
