"""The source archive as git packs it from a commit, in bytes that no configuration or
attributes file of the user's can change: not the system's or the user's configuration
(core.autocrlf, core.eol, filters), not the user's attributes file (text, eol), and not the
checkout's own .git/config or .git/info/attributes. Git reads none of them: it runs with no
system or global configuration, and archives from a repository of the release's own, which
borrows the checkout's objects and holds nothing else. The commit's own .gitattributes still
count: they are the project's."""

import os

# Git with no configuration but the repository's and the command line's, and no attributes
# file of the system's.
ENVIRONMENT = {
    "GIT_CONFIG_NOSYSTEM": "1",
    "GIT_CONFIG_GLOBAL": os.devnull,
    "GIT_ATTR_NOSYSTEM": "1",
}
# What git is told on its command line, over whatever a configuration file might say: no
# attributes file of the user's ($XDG_CONFIG_HOME/git/attributes, read when none is named), no
# line ends converted, files 0644 and programs 0755, gzip with no name or time in its header.
SETTINGS = (
    f"core.attributesFile={os.devnull}",
    "core.autocrlf=false",
    "core.eol=lf",
    "tar.umask=022",
    "tar.tar.gz.command=gzip -9n",
)
# The repository of the release's own: bare, its objects the checkout's, its configuration
# written here.
CONFIGURATION = "[core]\n\trepositoryformatversion = 0\n\tbare = true\n"


def make_repository(folder, objects):
    """Makes FOLDER a bare repository with no configuration of anyone's, which finds its
    objects in the folder OBJECTS (a checkout's .git/objects)."""
    os.makedirs(os.path.join(folder, "objects", "info"))
    os.makedirs(os.path.join(folder, "refs"))
    texts = {
        "HEAD": "ref: refs/heads/main\n",
        "config": CONFIGURATION,
        os.path.join("objects", "info", "alternates"): os.path.abspath(objects) + "\n",
    }
    for name, text in texts.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
            file.write(text)


def archive_command(repository, commit, output, prefix, added=(), excluded=()):
    """The git command that packs COMMIT's tree from REPOSITORY (made by make_repository) into
    OUTPUT, a .tar.gz, each path under PREFIX; with each of ADDED, (path, text), as a file of
    its own, and without the paths EXCLUDED. It runs in ENVIRONMENT."""
    settings = [word for setting in SETTINGS for word in ("-c", setting)]
    # The files added are given before --prefix, which git 2.39 does not put before such a
    # file and later versions do.
    return [
        *("git", f"--git-dir={repository}", *settings, "archive", f"--output={output}"),
        *(f"--add-virtual-file={prefix}{path}:{text}" for path, text in added),
        *(f"--prefix={prefix}", commit, "--", "."),
        *(f":(exclude){path}" for path in excluded),
    ]
