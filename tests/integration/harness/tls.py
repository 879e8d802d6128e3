"""A test certificate authority and server certificates for the brand's hosts (openssl CLI).

The client trusts the CA only inside its private mount namespace, where the CA bundle that the
harness bind-mounts over the system's holds it (see namespace.py)."""

import base64
import hashlib
import os
import subprocess
import tempfile


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                   capture_output=True)


class CertificateAuthority:
    def __init__(self, directory=None, name="Orvane Test CA"):
        self.dir = directory or tempfile.mkdtemp(prefix="orvane-ca-")
        self.name = name
        tag = hashlib.sha1(name.encode()).hexdigest()[:8]
        self.cert = os.path.join(self.dir, f"ca-{tag}.pem")
        self.key = os.path.join(self.dir, f"ca-{tag}.key")
        _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                 "-keyout", self.key, "-out", self.cert, "-days", "30", "-subj", f"/CN={name}",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=self.dir)

    def pem(self):
        with open(self.cert) as f:
            return f.read()

    def issue(self, hosts, name="server"):
        """A server certificate for `hosts` (all as DNS subject alternative names).

        Returns (cert_path, key_path); the cert file holds the leaf only."""
        key = os.path.join(self.dir, f"{name}.key")
        csr = os.path.join(self.dir, f"{name}.csr")
        cert = os.path.join(self.dir, f"{name}.pem")
        ext = os.path.join(self.dir, f"{name}.ext")
        with open(ext, "w") as f:
            f.write("basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                    "extendedKeyUsage=serverAuth\n"
                    "subjectAltName=" + ",".join(f"DNS:{h}" for h in hosts) + "\n")
        _openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                 "-keyout", key, "-out", csr, "-subj", f"/CN={hosts[0]}", cwd=self.dir)
        _openssl("x509", "-req", "-in", csr, "-CA", self.cert, "-CAkey", self.key, "-set_serial",
                 str(int.from_bytes(os.urandom(8), "big")), "-days", "30", "-extfile", ext,
                 "-out", cert, cwd=self.dir)
        return cert, key


def spki_sha256(cert_path):
    """Base64 SHA-256 of a certificate's public key, as Chromium's
    --ignore-certificate-errors-spki-list wants it."""
    pub = subprocess.run(["openssl", "x509", "-in", cert_path, "-pubkey", "-noout"], check=True,
                         capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=pub, check=True,
                         capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()
