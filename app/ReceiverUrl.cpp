/*
 * Builds a receiver URL with user "root" and the password placed before the address.
 */
#include "app/ReceiverUrl.h"

std::string ReceiverUrl(const std::string& password, const std::string& address,
                        const std::string& path) {
  return "http://root:" + password + "@" + address + path;
}
