#!/usr/bin/python3
"""A real browser on kadrix-web: headless Chromium driven by Selenium signs
in, reaches the main menu, starts 350, types and prints a record, reads the
screen through xterm.js's buffer, follows "labels ready" and reads the PDF's
text with pdftotext; the record file on the data folder is byte-exact.

When Chromium, its driver, Selenium or pdftotext is missing the test fails
with a line that says which; where KADRIX_ALLOW_SKIP names that package
(names split by commas, or "all") it exits 77 instead, skipped as ctest is
told.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
EXPECTED_DATA_FILE = b"00000017,MOUNTAIN LAKE,,,,,,,,,,,1,1,SET 4\r\n"


def missing(facility, why):
    message = "needs " + facility + ": " + why
    allowed = os.environ.get("KADRIX_ALLOW_SKIP", "").split(",")
    if facility in allowed or "all" in allowed:
        print(message)
        sys.exit(SKIP)
    print(message + " (scripts/install-deps.sh installs it; on a machine that cannot have it, "
          "KADRIX_ALLOW_SKIP=" + facility + " skips the test instead)")
    sys.exit(1)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    missing("python3-selenium", "python3 cannot import selenium")


def wait_until(what, done, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = done()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Server:
    def __init__(self, binary, base):
        self.base = base
        users = os.path.join(base, "web-users")
        subprocess.run([binary, "--add-user", "ann", "--users", users],
                       input=b"secret\n", check=True, stderr=subprocess.DEVNULL)
        open(os.path.join(base, "web.conf"), "w").close()
        self.log_path = os.path.join(base, "log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [binary, "--config", os.path.join(base, "web.conf"), "--users", users,
             "--state", os.path.join(base, "state"), "--port", "0",
             "--pc-settings", os.path.join(base, "pc.conf")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        text = wait_until("the server", lambda: re.search(
            r"listening on 127\.0\.0\.1:(\d+)", open(self.log_path).read()))
        self.url = "http://127.0.0.1:" + text.group(1)

    def start_folder(self):
        return os.path.join(self.base, "state", "users", "ann", "start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.log.close()


def screen(driver):
    return driver.execute_script("return window.kadrixScreen ? window.kadrixScreen() : []")


def shows(driver, text):
    return any(text in row for row in screen(driver))


def cell(driver, row, col, length):
    rows = screen(driver)
    return rows[row - 1][col - 1:col - 1 + length] if len(rows) >= row else ""


def keys(driver, *sequence):
    ActionChains(driver).send_keys(*sequence).perform()


def step(driver, what, done):
    try:
        wait_until(what, done)
    except AssertionError:
        print("\n".join(screen(driver)))
        raise


def run(binary):
    chromium = shutil.which("chromium")
    chromedriver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    if not chromium:
        missing("chromium", "chromium is not on the PATH")
    if not os.path.exists(chromedriver):
        missing("chromium-driver", chromedriver + " is missing")
    if not shutil.which("pdftotext"):
        missing("poppler-utils", "pdftotext is missing")

    base = tempfile.mkdtemp(prefix="kadrix-browser-")
    server = Server(binary, base)
    options = Options()
    options.binary_location = chromium
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--window-size=1000,700",
                     "--user-data-dir=" + os.path.join(base, "chromium")]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    try:
        driver.get(server.url + "/")
        user = wait_until("the sign-in form", lambda: driver.find_element(By.NAME, "user")
                          if driver.find_element(By.NAME, "user").is_displayed() else None)
        user.send_keys("ann")
        driver.find_element(By.NAME, "password").send_keys("secret")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()

        step(driver, "the opening notice", lambda: shows(driver, "SPACE BAR"))
        keys(driver, " ")
        step(driver, "the drive prompt", lambda: shows(driver, "WHICH DRIVE HOLDS"))
        keys(driver, "C")
        step(driver, "directory maintenance", lambda: shows(driver, "DIRECTORY MAINTENANCE"))
        keys(driver, Keys.ARROW_LEFT, Keys.ENTER)
        step(driver, "the save question", lambda: shows(driver, "SAVE THE SETTING"))
        keys(driver, "n")
        step(driver, "the main menu", lambda: cell(driver, 21, 36, 2) == "C:")
        keys(driver, Keys.ENTER)
        step(driver, "350's label size menu", lambda: cell(driver, 12, 55, 4) == "7/16")
        keys(driver, Keys.ENTER)
        step(driver, "the suffix prompt", lambda: shows(driver, "ACCESSION SUFFIX"))
        keys(driver, "SET 4", Keys.ENTER)
        step(driver, "the print options", lambda: shows(driver, "PRINT LABEL A ONLY"))
        keys(driver, Keys.ENTER)
        step(driver, "the accession prompt", lambda: cell(driver, 16, 44, 8) == "00000000")
        keys(driver, Keys.ENTER)
        step(driver, "the form", lambda: cell(driver, 3, 20, 8) == "********")
        keys(driver, "00000017", Keys.ENTER, "MOUNTAIN LAKE", Keys.ENTER)
        step(driver, "the confirmation", lambda: shows(driver, "IS THE RECORD CORRECT?"))
        keys(driver, "y")
        step(driver, "the copies prompt", lambda: shows(driver, "HOW MANY COPIES"))
        keys(driver, "1")
        step(driver, "the another-record question", lambda: shows(driver, "ANOTHER RECORD?"))

        banner = driver.find_element(By.ID, "labels")
        wait_until("labels ready", banner.is_displayed)
        assert "100 %" in banner.text, banner.text
        before = set(driver.window_handles)
        driver.find_element(By.ID, "labels-open").click()
        opened = wait_until("the labels' tab", lambda: set(driver.window_handles) - before)
        main = driver.current_window_handle
        driver.switch_to.window(opened.pop())
        url = wait_until("the labels' address", lambda: driver.current_url
                         if "/labels/" in driver.current_url else None)
        cookie = "; ".join(c["name"] + "=" + c["value"] for c in driver.get_cookies())
        driver.close()
        driver.switch_to.window(main)

        request = urllib.request.Request(url, headers={"Cookie": cookie})
        pdf = urllib.request.urlopen(request, timeout=30).read()
        assert pdf.startswith(b"%PDF"), pdf[:16]
        pdf_path = os.path.join(base, "labels.pdf")
        open(pdf_path, "wb").write(pdf)
        text = subprocess.run(["pdftotext", "-layout", pdf_path, "-"], check=True,
                              capture_output=True).stdout.decode()
        assert "00000017 - SET 4" in text and "MOUNTAIN LAKE" in text, text

        driver.find_element(By.ID, "labels-printed").click()
        wait_until("the banner gone", lambda: not banner.is_displayed())
        keys(driver, "n")
        step(driver, "back at the label size menu", lambda: cell(driver, 12, 55, 4) == "7/16")
        data = open(os.path.join(server.start_folder(), "00000017.350"), "rb").read()
        assert data == EXPECTED_DATA_FILE, data
        run_name = url.rsplit("/", 1)[1]
        labels = os.path.join(base, "state", "users", "ann", "labels")
        wait_until("the printed run removed",
                   lambda: not os.path.exists(os.path.join(labels, run_name)))
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(base, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    run(parser.parse_args().server)
