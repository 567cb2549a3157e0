#pragma once

// XXTEA (Corrected Block TEA) with this program's framing: the key text is zero-padded to 16 bytes,
// the plain block carries its byte length in a trailing word.
//
// Both functions return a malloc'd buffer (free it with free()) holding the result bytes and one
// zero byte after them, and store the result length through resultLength (0 first, so a failure
// leaves 0 there). xxtea_decrypt returns null when the data does not decipher.
unsigned char* xxtea_encrypt(const unsigned char* data, unsigned int dataLength,
                             const unsigned char* key, unsigned int keyLength,
                             unsigned int* resultLength);
unsigned char* xxtea_decrypt(const unsigned char* data, unsigned int dataLength,
                             const unsigned char* key, unsigned int keyLength,
                             unsigned int* resultLength);
