// HTTP authentication schemes. Only "Basic" (RFC 7617) is registered.
#pragma once

#include <memory>
#include <string>
#include <vector>

// RFC 4648 Base64 of the bytes of `data`, with "=" padding and no line breaks.
std::string NetBase64Encode(const std::string& data);

enum TNetAuthWhatsNext { wnAskTheProgram, wnDoRequest, wnFail };

class TNetAuthentication {
 public:
  virtual ~TNetAuthentication() = default;

  std::string Username;
  std::string Password;
  // The WWW-Authenticate values of the answer that asked for authentication.
  std::vector<std::string> AuthParams;
  // Parameters of this scheme's challenge, as "name=value" lines.
  std::vector<std::string> Params;

  // What the client does next with this scheme.
  virtual TNetAuthWhatsNext Next() = 0;
  // The value of the "Authorization" line.
  virtual std::string Authentication() = 0;
  // Starts the exchange over; the credentials stay.
  virtual void Reset() { fCurrentStep = 0; }

 protected:
  int fCurrentStep = 0;
};

class TNetBasicAuthentication : public TNetAuthentication {
 public:
  // Reads the challenge's parameters and realm; asks the program when no user name is known.
  TNetAuthWhatsNext Next() override;
  // "Basic " + Base64 of user name + ":" + password.
  std::string Authentication() override;
  const std::string& Realm() const { return fRealm; }

 private:
  std::string fRealm;
};

// Creates an object for the scheme named by the first word of a WWW-Authenticate value, or
// returns null when that scheme is not registered.
std::unique_ptr<TNetAuthentication> NetCreateAuthentication(const std::string& challenge);
