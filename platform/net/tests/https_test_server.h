#pragma once
// A local HTTPS server for one test: a certificate made with openssl for
// 127.0.0.1, and Python's http.server under ssl serving the files of a folder.
//
// GET /<name>              200 with the file's bytes (404 when missing)
// GET /status/<code>/<name> the file's bytes with that status
// GET /stream/<name>       200 with the file's bytes and no length (ends at close)
// GET /slow                waits five seconds first
// GET /moved               302 to another address
// Every request's path is appended as a line to requests.log in the folder.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/fs/process.h"

class HttpsTestServer {
public:
    explicit HttpsTestServer(const std::string& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        root_ = folder_ + "/www";
        fs::create_directories(root_);
        cert_ = folder_ + "/cert.pem";
        const std::string key = folder_ + "/key.pem";
        const plat::SpawnResult made = plat::SpawnProcess(
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", key, "-out", cert_, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1"},
            plat::kSpawnHidden, plat::SpawnWait::Block);
        if (made.exitCode != 0) return;
        const std::string script = folder_ + "/server.py";
        std::ofstream(script) << kScript;
        const std::string portFile = folder_ + "/port";
        const plat::SpawnResult server = plat::SpawnProcess({"python3", script, root_, cert_, key, portFile},
                                                            plat::kSpawnHidden, plat::SpawnWait::None);
        if (!server.started) return;
        pid_ = server.pid;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until && !fs::exists(portFile))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream(portFile) >> port_;
    }
    ~HttpsTestServer() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    bool Running() const { return port_ > 0; }
    // The certificate to trust (the server's own).
    const std::string& CertificateFile() const { return cert_; }
    std::string Address(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Serve(const std::string& name, const std::string& bytes) const {
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    // How many requests asked for the path.
    int Requests(const std::string& path) const {
        std::ifstream log(root_ + "/requests.log");
        int count = 0;
        for (std::string line; std::getline(log, line);)
            if (line == path) ++count;
        return count;
    }

private:
    static constexpr const char* kScript = R"(import http.server, ssl, sys, os, time
root, cert, key, portfile = sys.argv[1:5]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        path = self.path.split('?')[0]
        with open(os.path.join(root, 'requests.log'), 'a') as log: log.write(self.path + '\n')
        code, length, name = 200, True, path.lstrip('/')
        if path == '/slow': time.sleep(5)
        if path == '/moved':
            self.send_response(302); self.send_header('Location', 'http://127.0.0.1:1/x'); self.end_headers(); return
        if path.startswith('/status/'):
            parts = path.split('/'); code, name = int(parts[2]), parts[3]
        if path.startswith('/stream/'):
            length, name = False, path[len('/stream/'):]
        file = os.path.join(root, name)
        if not os.path.isfile(file):
            self.send_response(404); self.send_header('Content-Length', '0'); self.end_headers(); return
        data = open(file, 'rb').read()
        self.send_response(code)
        if length: self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(portfile + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
server.serve_forever()
)";

    std::string folder_;
    std::string root_;
    std::string cert_;
    pid_t pid_ = -1;
    int port_ = 0;
};
