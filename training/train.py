"""Trains the face detector from scratch by one recipe, the settings in training/recipe.json.

    nohup /usr/bin/python3 training/train.py --threads 2 > training/run/stdout.log 2>&1 &

Checkpoints (last.pt, best.pt) and the log (train.log) go to --out, by default training/run/, which git
ignores. A recipe that names a `base` recipe first trains that one in --out/base and starts from its best
state. Running the command again resumes from --out/last.pt (--out/base/last.pt while the base run is
unfinished), or from the folder --resume names with the same layout (such as training/state, where the
state of an unfinished run is committed); a checkpoint made by another recipe is refused. Every
checkpoint holds its recipe; batches depend only on the seed and the step, so a resumed run draws the
same batches as an uninterrupted one. The dev split, never faces-val, chooses best.pt.
"""
import argparse
import copy
import json
import math
import os
import shutil
import time

import numpy as np
import torch

import paths
import weightfile
from data import FaceSet, SizeBatches, read_labels, read_list, split_items
from evaluate import dev_report, pictures_with_false_faces
from loss import detector_loss
from model import TarnNet, load_layers


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--recipe", default=os.path.join(paths.TRAINING, "recipe.json"))
    ap.add_argument("--out", default=paths.RUNS)
    ap.add_argument("--resume", help="folder with last.pt (and best.pt) to resume from when --out holds none")
    ap.add_argument("--threads", type=int, default=1, help="torch threads (not part of the recipe)")
    return ap.parse_args()


def load_recipe(path):
    with open(path) as f:
        return json.load(f)


def check_recipe(saved, recipe, where):
    """Resuming continues one recipe only: a checkpoint made with other settings is refused."""
    if saved != recipe:
        keys = sorted(k for k in set(saved) | set(recipe) if saved.get(k) != recipe.get(k))
        raise SystemExit(f"{where} was made with another recipe (differs in: {', '.join(keys)}); "
                         "train into another --out folder or restore that recipe")


def learning_rate(recipe, step):
    if step < recipe["warmup"]:
        return recipe["lr"] * (step + 1) / recipe["warmup"]
    t = min((step - recipe["warmup"]) / max(recipe["steps"] - recipe["warmup"], 1), 1.0)
    return recipe["lr"] * (0.05 + 0.95 * 0.5 * (1 + math.cos(math.pi * t)))


class Ema:
    """Exponential moving average of all parameters and buffers; validated and exported instead of the raw net."""

    def __init__(self, net, decay):
        self.net = copy.deepcopy(net).eval()
        self.decay = decay
        for p in self.net.parameters():
            p.requires_grad_(False)

    def update(self, net, step):
        decay = min(self.decay, (1 + step) / (10 + step))
        with torch.no_grad():
            for e, p in zip(self.net.state_dict().values(), net.state_dict().values()):
                if e.dtype.is_floating_point:
                    e.mul_(decay).add_(p.detach(), alpha=1 - decay)
                else:
                    e.copy_(p)


def calibrate_batchnorm(net, images):
    """After loading folded weights: make every BatchNorm pass its input through unchanged on `images`."""
    def hook(bn, inputs):
        x = inputs[0]
        mean = x.mean((0, 2, 3)).detach()
        var = x.var((0, 2, 3), unbiased=False).detach()
        with torch.no_grad():
            bn.running_mean.copy_(mean)
            bn.running_var.copy_(var)
            bn.weight.copy_(torch.sqrt(var + bn.eps))
            bn.bias.copy_(mean)

    bns = [m for m in net.modules() if isinstance(m, torch.nn.BatchNorm2d)]
    handles = [bn.register_forward_pre_hook(hook) for bn in bns]
    # Evaluation mode, so that the pass itself does not move the running statistics just set.
    net.eval()
    with torch.no_grad():
        net(images)
    for h in handles:
        h.remove()
    net.train()


def dev_key(report, recipe):
    """Higher is better: AP of faces from 16 px, less false faces on face-free pictures and landmark error.

    The false faces are the sum of the figures the recipe's `key_false_faces` names (by default those at
    a 0.45 score)."""
    lm = report["landmark_nme_median"]
    false = sum(report[name] for name in recipe.get("key_false_faces", ["false_faces_per_image"]))
    return report[">=32"] + report["16-32"] - false - (lm if math.isfinite(lm) else 1.0)


class Run:
    def __init__(self, out):
        self.out = out

    def log(self, text):
        line = time.strftime("%Y-%m-%d %H:%M:%S ") + text
        print(line, flush=True)
        with open(os.path.join(self.out, "train.log"), "a") as f:
            f.write(line + "\n")

    def save(self, name, **state):
        path = os.path.join(self.out, name)
        torch.save(state, path + ".tmp")
        os.replace(path + ".tmp", path)


def training_items(recipe, hard=None):
    """(items, weights, negative weights): dev pictures are left out. `hard` (paths) are the face-free
    pictures drawn more often; by default those the data set's hard.txt names."""
    faces_root, neg_root = paths.data(recipe["faces"]), paths.data(recipe["negatives"])
    faces, _ = split_items(read_labels(faces_root), faces_root, os.path.join(paths.TRAINING, recipe["dev_split"]))
    negatives = training_negatives(recipe)
    if hard is None:
        hard = {p for p, _ in read_list(neg_root, os.path.join(neg_root, "hard.txt"))}
    weights = [recipe["source_weights"].get(os.path.relpath(p, faces_root).split(os.sep)[1], 1.0) for p, _ in faces]
    neg_weights = [recipe["hard_negative_weight"] if p in hard else 1.0 for p, _ in negatives]
    return faces + negatives, weights, neg_weights


def training_negatives(recipe):
    """The face-free pictures training draws from: all but the dev split's."""
    neg_root = paths.data(recipe["negatives"])
    negatives, _ = split_items(read_list(neg_root, os.path.join(neg_root, "list.txt")), neg_root,
                               os.path.join(paths.TRAINING, recipe["negatives_dev_split"]))
    return negatives


def mined_hard_negatives(recipe, out, resume, run):
    """With `mine_hard`, the hard face-free pictures are those on which the base run's best state shows a
    face at the plugin's defaults, as they are or mixed in small: what the run starts out getting wrong.
    Found once and kept in mined-hard.txt beside the run's checkpoints."""
    neg_root = paths.data(recipe["negatives"])
    kept = [os.path.join(d, "mined-hard.txt") for d in (out, resume) if d]
    found = next((p for p in kept if os.path.exists(p)), None)
    if found is None:
        base = next(p for p in (os.path.join(d, "base", "best.pt") for d in (out, resume) if d) if os.path.exists(p))
        net = TarnNet()
        net.load_state_dict(torch.load(base)["ema"])
        names = [os.path.relpath(p, neg_root) for p in pictures_with_false_faces(net, training_negatives(recipe))]
        found = kept[0]
        with open(found + ".tmp", "w") as f:
            f.write("".join(n + "\n" for n in names))
        os.replace(found + ".tmp", found)
    elif found != kept[0]:
        shutil.copyfile(found, kept[0])
    hard = {p for p, _ in read_list(neg_root, found)}
    run.log(f"{len(hard)} hard face-free pictures, mined with the base run's best state")
    return hard


def train(recipe_path, out, resume, threads):
    """Trains one recipe into `out`. A recipe naming a `base` recipe starts from the best state of that
    recipe's run, trained (or resumed) first in out/base; once this recipe's own run has begun, the base
    run is finished and is not looked at again."""
    recipe = load_recipe(recipe_path)
    torch.set_num_threads(threads)
    os.makedirs(out, exist_ok=True)

    last = os.path.join(out, "last.pt")
    source = last if os.path.exists(last) else (os.path.join(resume, "last.pt") if resume else None)
    source = source if source and os.path.exists(source) else None
    state = torch.load(source) if source else None
    if state is not None:
        check_recipe(state.get("recipe", {}), recipe, source)
        kept_best = os.path.join(resume or "", "best.pt")
        if source != last and os.path.exists(kept_best) and not os.path.exists(os.path.join(out, "best.pt")):
            shutil.copyfile(kept_best, os.path.join(out, "best.pt"))
        if state["step"] >= recipe["steps"]:
            return
    base_state = None
    if state is None and recipe.get("base"):
        base_out = os.path.join(out, "base")
        train(os.path.join(os.path.dirname(recipe_path), recipe["base"]), base_out,
              os.path.join(resume, "base") if resume else None, threads)
        base_state = torch.load(os.path.join(base_out, "best.pt"))

    run = Run(out)
    torch.manual_seed(recipe["seed"])
    np.random.seed(recipe["seed"])
    hard = mined_hard_negatives(recipe, out, resume, run) if recipe.get("mine_hard") else None
    items, weights, neg_weights = training_items(recipe, hard)
    net = TarnNet()
    opt = torch.optim.AdamW(net.parameters(), lr=recipe["lr"], weight_decay=recipe["weight_decay"])
    step, best, cpu_seconds = 0, -math.inf, 0.0
    if state is not None:
        net.load_state_dict(state["net"])
        opt.load_state_dict(state["opt"])
        ema = Ema(net, recipe["ema_decay"])
        ema.net.load_state_dict(state["ema"])
        step, best, cpu_seconds = state["step"], state["best"], state["cpu_seconds"]
        run.log(f"resumed from {source} at step {step} (best {best:.4f})")
    else:
        if base_state is not None:
            net.load_state_dict(base_state["ema"])
            start = f"the base run's best state (step {base_state['step']})"
        elif recipe["init_from"]:
            load_layers(net, weightfile.read(paths.repo(recipe["init_from"])))
            probe = FaceSet(items)
            batch = torch.stack([probe[(i, 256, i)][0] for i in range(0, len(items), len(items) // 32)][:32])
            calibrate_batchnorm(net, batch.contiguous(memory_format=torch.channels_last))
            start = "the weights in " + recipe["init_from"]
        else:
            start = "random weights"
        ema = Ema(net, recipe["ema_decay"])
        run.log(f"started from {start}")
    net = net.to(memory_format=torch.channels_last)
    ema.net = ema.net.to(memory_format=torch.channels_last)

    sampler = SizeBatches(weights, recipe["batch"], recipe["sizes"], recipe["seed"], start=step,
                          negative_weights=neg_weights, negative_share=recipe["negative_share"])
    loader = torch.utils.data.DataLoader(
        FaceSet(items, recipe["plugin_shrink_chance"], recipe["plugin_shrink_ratios"], recipe.get("crop_sides")),
        batch_sampler=sampler,
        num_workers=1, prefetch_factor=4, persistent_workers=True)

    def checkpoint():
        run.save("last.pt", net=net.state_dict(), opt=opt.state_dict(), ema=ema.net.state_dict(), step=step,
                 best=best, cpu_seconds=cpu_seconds, recipe=recipe)

    def validate():
        nonlocal best
        report = dev_report(ema.net, recipe)
        ema.net.eval()
        key = dev_key(report, recipe)
        run.log(f"dev step {step} key {key:.4f} " + json.dumps(report))
        if key > best:
            best = key
            run.save("best.pt", ema=ema.net.state_dict(), step=step, report=report, recipe=recipe)
            run.log(f"new best {best:.4f}")

    # A run that starts from its base's best state competes with that state under its own key, so it
    # can never adopt a state the dev split ranks below where it began.
    if base_state is not None:
        validate()
    net.train()
    last_save = time.time()
    sums, count = {}, 0
    t0 = time.process_time()
    for image, pos, neg, tbox, tlm, tlm_ok in loader:
        if step >= recipe["steps"]:
            break
        for g in opt.param_groups:
            g["lr"] = learning_rate(recipe, step)
        out = net(image.contiguous(memory_format=torch.channels_last))
        terms = detector_loss(out, pos, neg, tbox, tlm, tlm_ok, recipe["box_weight"], recipe["landmark_weight"])
        opt.zero_grad(set_to_none=True)
        terms["loss"].backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), recipe["grad_clip"])
        opt.step()
        ema.update(net, step)
        step += 1
        for k, v in terms.items():
            sums[k] = sums.get(k, 0.0) + float(v)
        count += 1
        now = time.process_time()
        cpu_seconds += now - t0
        t0 = now
        if step % 50 == 0:
            run.log(f"step {step} lr {learning_rate(recipe, step):.2e} "
                    + " ".join(f"{k} {v / count:.4f}" for k, v in sums.items()))
            sums, count = {}, 0
        if step % recipe["val_every"] == 0 or step == recipe["steps"]:
            validate()
            t0 = time.process_time()
        if time.time() - last_save > recipe["ckpt_minutes"] * 60 or step == recipe["steps"]:
            checkpoint()
            last_save = time.time()
    run.log(f"finished at step {step}, {cpu_seconds / 3600:.2f} CPU hours")


def main():
    args = parse_args()
    train(args.recipe, args.out, args.resume, args.threads)


if __name__ == "__main__":
    main()
