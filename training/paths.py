"""Where the training commands find the repository, the shared data and their run folder, from any working directory."""
import os

TRAINING = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TRAINING)
# The data set sits beside the checkout (../shared/data), never inside it.
DATA = os.path.join(os.path.dirname(REPO), "shared", "data")
# Checkpoints and logs of runs: inside the checkout, ignored by git.
RUNS = os.path.join(TRAINING, "run")
# The small state a later session resumes from; each commit of it overwrites the last.
RESUME_STATE = os.path.join(TRAINING, "state", "last.pt")


def data(*parts):
    return os.path.join(DATA, *parts)


def repo(*parts):
    return os.path.join(REPO, *parts)
